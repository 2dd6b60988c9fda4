; A game node as a DOS program plays it, for the test that runs it under a DOS
; emulator beside the editor. It adds 1 to WarriorKills of player record 0 in
; VARKPLAY.DAT (current directory) as many times as the command line says
; (decimal, 1 to 65535), one lock hold each, the way such nodes do it:
;
;   lock:    while VARKPLAY.DAX opens, close it and try again (after 55 timer
;            ticks of waiting it is taken for a leftover and deleted); then
;            create it (an ordinary create, which truncates) and close it
;   record:  open VARKPLAY.DAT, seek, read the 97 bytes, add 1, seek back,
;            write the 97 bytes
;   release: delete VARKPLAY.DAX, then close VARKPLAY.DAT
;
; Between two turns it pauses about 2 ms, as a player's turn would. At the end
; it writes NODE.TXT in the current directory:
;   increments <n>
;   takeovers <n>
; and ends with exit code 0; after a failed file operation it writes
;   failed <DOS function number> <DOS error code>   (decimal; code 255: a short transfer)
; instead and ends with exit code 1.
;
; Assemble: nasm -f bin -o DOSNODE.COM dos_node.asm

        cpu     8086
        org     100h

RecordSize      equ     97
WarriorKills    equ     92
StaleTicks      equ     55

start:
        ; The count from the command tail (PSP:80h length, 81h text).
        mov     si, 81h
        xor     cl, cl
        mov     ch, [80h]
        xor     ax, ax
.digit: test    ch, ch
        jz      .parsed
        dec     ch
        mov     bl, [si]
        inc     si
        cmp     bl, '0'
        jb      .digit
        cmp     bl, '9'
        ja      .digit
        sub     bl, '0'
        xor     bh, bh
        mov     dx, 10
        push    bx
        mul     dx
        pop     bx
        add     ax, bx
        jmp     .digit
.parsed:
        mov     [wanted], ax

turn:
        mov     ax, [done]
        cmp     ax, [wanted]
        jae     finish

        ; ---- lock: wait while the lock file opens
        call    ticks
        mov     [waitStart], dx
.test:  mov     ax, 3D00h               ; open, read only
        mov     dx, lockName
        int     21h
        jc      .create                 ; any failure: no lock file
        mov     bx, ax
        mov     ah, 3Eh
        int     21h
        call    ticks
        sub     dx, [waitStart]
        cmp     dx, StaleTicks
        jb      .test
        cmp     dx, 8000h               ; the count went back (midnight)
        jae     .restart
        mov     ah, 41h                 ; a leftover: delete it
        mov     dx, lockName
        int     21h
        jc      .test
        inc     word [takeovers]
        jmp     .test
.restart:
        call    ticks
        mov     [waitStart], dx
        jmp     .test
.create:
        mov     ah, 3Ch
        xor     cx, cx
        mov     dx, lockName
        int     21h
        mov     byte [function], 3Ch
        jc      failed
        mov     bx, ax
        mov     ah, 3Eh
        int     21h

        ; ---- one record: read, add 1, write back
        mov     ax, 3D02h               ; open, read and write
        mov     dx, dataName
        int     21h
        mov     byte [function], 3Dh
        jc      failed
        mov     [handle], ax
        call    seekRecord
        mov     ah, 3Fh
        mov     bx, [handle]
        mov     cx, RecordSize
        mov     dx, record
        int     21h
        mov     byte [function], 3Fh
        jc      failed
        cmp     ax, RecordSize
        jne     short_transfer
        inc     word [record + WarriorKills]
        call    seekRecord
        mov     ah, 40h
        mov     bx, [handle]
        mov     cx, RecordSize
        mov     dx, record
        int     21h
        mov     byte [function], 40h
        jc      failed
        cmp     ax, RecordSize
        jne     short_transfer

        ; ---- release the lock, then close the data file
        mov     ah, 41h
        mov     dx, lockName
        int     21h                     ; already gone: someone took it meanwhile
        mov     ah, 3Eh
        mov     bx, [handle]
        int     21h
        mov     byte [function], 3Eh
        jc      failed
        inc     word [done]

        ; ---- a player's turn: about 2 ms
        mov     ah, 86h
        xor     cx, cx
        mov     dx, 2000
        int     15h
        jmp     turn

short_transfer:
        mov     ax, 0FFh                ; not a DOS error: fewer bytes than asked
failed:
        mov     [errorCode], ax
        mov     dx, reportName
        mov     ah, 3Ch
        xor     cx, cx
        int     21h
        jc      .quit
        mov     [handle], ax
        mov     si, failedText
        call    putText
        mov     al, [function]
        xor     ah, ah
        call    putNumber
        mov     si, space
        call    putText
        mov     ax, [errorCode]
        call    putNumber
        mov     si, lineEnd
        call    putText
        call    closeReport
.quit:  mov     ax, 4C01h
        int     21h

finish:
        mov     dx, reportName
        mov     ah, 3Ch
        xor     cx, cx
        int     21h
        jc      failed.quit
        mov     [handle], ax
        mov     si, incrementsText
        call    putText
        mov     ax, [done]
        call    putNumber
        mov     si, takeoversText
        call    putText
        mov     ax, [takeovers]
        call    putNumber
        mov     si, lineEnd
        call    putText
        call    closeReport
        mov     ax, 4C00h
        int     21h

; DX = low word of the BIOS timer tick count.
ticks:
        xor     ah, ah
        int     1Ah
        ret

; Seek [handle] to the start of record 0.
seekRecord:
        mov     ax, 4200h
        mov     bx, [handle]
        xor     cx, cx
        xor     dx, dx
        int     21h
        ret

; Write the zero-ended text at SI to [handle].
putText:
        mov     dx, si
        xor     cx, cx
.len:   cmp     byte [si], 0
        je      .write
        inc     si
        inc     cx
        jmp     .len
.write: mov     ah, 40h
        mov     bx, [handle]
        int     21h
        ret

; Write AX in decimal to [handle].
putNumber:
        mov     di, numberEnd
        mov     bx, 10
.next:  xor     dx, dx
        div     bx
        add     dl, '0'
        dec     di
        mov     [di], dl
        test    ax, ax
        jnz     .next
        mov     si, di
        jmp     putText

closeReport:
        mov     ah, 3Eh
        mov     bx, [handle]
        int     21h
        ret

lockName        db      'VARKPLAY.DAX', 0
dataName        db      'VARKPLAY.DAT', 0
reportName      db      'NODE.TXT', 0
incrementsText  db      'increments ', 0
takeoversText   db      13, 10, 'takeovers ', 0
failedText      db      'failed ', 0
space           db      ' ', 0
lineEnd         db      13, 10, 0
number          times 6 db 0
numberEnd       db      0

wanted          dw      0
done            dw      0
takeovers       dw      0
waitStart       dw      0
handle          dw      0
errorCode       dw      0
function        db      0
record          times RecordSize db 0
