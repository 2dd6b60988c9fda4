; A game node as a DOS program plays it, for the test that runs it under a DOS
; emulator beside the editor. It adds 1 to a 16-bit counter of player record 0
; in VARKPLAY.DAT (current directory) as many times as the command line says,
; one lock hold each, the way such nodes do it:
;
;   lock:    while VARKPLAY.DAX opens, close it and try again (after 55 timer
;            ticks of waiting it is taken for a leftover and deleted); then
;            create it (an ordinary create, which truncates) and close it
;   record:  open VARKPLAY.DAT, seek, read the 97 bytes, add 1, seek back,
;            write the 97 bytes
;   release: delete VARKPLAY.DAX, then close VARKPLAY.DAT
;
; Command line, decimal numbers separated by blanks:
;   DOSNODE <increments> [<offset> [<close delay> [<pause>]]]
;   increments   1 to 65535; 0: no end but STOP
;   offset       of the counter in the record: 92 WarriorKills (when not
;                given), 80 Strength Points, ...
;   close delay  milliseconds between deleting the lock and closing the data
;                file (0 when not given): how long the emulator keeps the
;                record's bytes before they reach the file
;   pause        milliseconds between two turns, as a player's turn would take
;                (2 when not given; 0: the node never pauses)
;
; It ends after that many increments, or before its next turn once a file
; named STOP is in the current directory. At the end it writes NODE.TXT there:
;   increments <n>
;   takeovers <n>
;   stolen <n>      times its lock was gone when it went to delete it
; and ends with exit code 0; after a failed file operation it writes
;   failed <DOS function number> <DOS error code>   (decimal; code 255: a short transfer)
; instead and ends with exit code 1.
;
; Assemble: nasm -f bin -o DOSNODE.COM dos_node.asm

        cpu     8086
        org     100h

RecordSize      equ     97
; 55 ticks: the takeover time of every program of the lock convention
; (LockTimeoutMs in src/data/file_lock.h is the same 55 ticks in milliseconds).
StaleTicks      equ     55

start:
        mov     si, 81h                 ; the command tail (PSP:80h length, 81h text)
        mov     cl, [80h]
        xor     ch, ch
        mov     di, si
        add     di, cx                  ; DI: the end of the tail
        call    readNumber
        mov     [wanted], ax
        call    readNumber
        jc      .parsed
        mov     [counterAt], ax
        call    readNumber
        jc      .parsed
        mov     [closeDelay], ax
        call    readNumber
        jc      .parsed
        mov     [turnPause], ax
.parsed:

turn:
        mov     ax, [wanted]
        test    ax, ax
        jz      .noLimit
        cmp     word [done + 2], 0
        jne     finish
        cmp     [done], ax
        jae     finish
.noLimit:
        mov     ax, 3D00h               ; a file STOP ends the node before its count
        mov     dx, stopName
        int     21h
        jc      .play
        mov     bx, ax
        mov     ah, 3Eh
        int     21h
        jmp     finish
.play:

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
        mov     bx, [counterAt]
        inc     word [record + bx]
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
        int     21h
        jnc     .released
        inc     word [stolen]           ; already gone: someone took it meanwhile
.released:
        mov     ax, [closeDelay]
        call    waitMs
        mov     ah, 3Eh
        mov     bx, [handle]
        int     21h
        mov     byte [function], 3Eh
        jc      failed
        add     word [done], 1
        adc     word [done + 2], 0

        ; ---- a player's turn
        mov     ax, [turnPause]
        call    waitMs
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
        xor     dx, dx
        call    putNumber
        mov     si, space
        call    putText
        mov     ax, [errorCode]
        xor     dx, dx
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
        mov     dx, [done + 2]
        call    putNumber
        mov     si, takeoversText
        call    putText
        mov     ax, [takeovers]
        xor     dx, dx
        call    putNumber
        mov     si, stolenText
        call    putText
        mov     ax, [stolen]
        xor     dx, dx
        call    putNumber
        mov     si, lineEnd
        call    putText
        call    closeReport
        mov     ax, 4C00h
        int     21h

; AX = the next decimal number of the command tail from SI on (blanks before
; it skipped), SI past it; carry set, and AX 0, when the tail has none left.
readNumber:
        xor     ax, ax
.blank: cmp     si, di
        jae     .none
        cmp     byte [si], ' '
        jne     .digit
        inc     si
        jmp     .blank
.digit: cmp     si, di
        jae     .done
        mov     bl, [si]
        cmp     bl, '0'
        jb      .done
        cmp     bl, '9'
        ja      .done
        inc     si
        sub     bl, '0'
        xor     bh, bh
        mov     dx, 10
        push    bx
        mul     dx
        pop     bx
        add     ax, bx
        jmp     .digit
.done:  clc
        ret
.none:  stc
        ret

; Waits AX milliseconds (none for 0).
waitMs:
        test    ax, ax
        jz      .none
        mov     dx, 1000
        mul     dx                      ; DX:AX microseconds
        mov     cx, dx
        mov     dx, ax
        mov     ah, 86h
        int     15h
.none:  ret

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

; Write DX:AX in decimal to [handle].
putNumber:
        mov     di, numberEnd
        mov     cx, 10
.next:  mov     bx, ax                  ; DX:AX / 10, the high word first
        mov     ax, dx
        xor     dx, dx
        div     cx
        xchg    ax, bx                  ; BX: the high word of the quotient
        div     cx                      ; AX: its low word, DX: the digit
        add     dl, '0'
        dec     di
        mov     [di], dl
        mov     dx, bx
        mov     bx, ax
        or      bx, dx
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
stopName        db      'STOP', 0
incrementsText  db      'increments ', 0
takeoversText   db      13, 10, 'takeovers ', 0
stolenText      db      13, 10, 'stolen ', 0
failedText      db      'failed ', 0
space           db      ' ', 0
lineEnd         db      13, 10, 0
number          times 10 db 0
numberEnd       db      0

wanted          dw      0
counterAt       dw      92
closeDelay      dw      0
turnPause       dw      2
done            dw      0, 0            ; 32 bits: a node with no end may pass 65535
takeovers       dw      0
stolen          dw      0
waitStart       dw      0
handle          dw      0
errorCode       dw      0
function        db      0
record          times RecordSize db 0
