#!/usr/bin/env bash
# Writes the hand-made seed inputs of fuzz/corpus/. The files are kept in the
# repository (the test command replays them); run this again only to remake
# them after changing the list below. Input formats: fuzz/targets/targets.h.
set -euo pipefail
corpus="$(cd "$(dirname "$0")" && pwd)/corpus"

# seed <target> <name>: the seed file's bytes come from stdin.
seed() {
  mkdir -p "$corpus/$1"
  cat >"$corpus/$1/$2"
}

# bytes <string with \x escapes>
bytes() { printf '%b' "$1"; }

# repeat <count> <text>
repeat() { local i; for ((i = 0; i < $1; i++)); do printf '%s' "$2"; done; }

# zeros <count>
zeros() { head -c "$1" /dev/zero; }

# counted <capacity> <text>: a name field as the data files store it.
counted() {
  printf "\\x$(printf %02x ${#2})%s" "$2"
  zeros $(($1 - ${#2}))
}

# --- colour text: a start column byte and a start row byte (0-based), then the text.
# text <column> <row> <text with \x escapes>
text() { printf "\\x$(printf %02x $(($1 - 1)))\\x$(printf %02x $(($2 - 1)))"; bytes "$3"; }

text 1 1 'Hello, sysop' | seed color_text plain
text 1 1 '`1Blue `2Green `3Cyan `4Red `5Magenta `6Brown `7Gray `8Dark `9LBlue `0LGreen `!LCyan `@LRed `#LMagenta `$Yellow `%White' | seed color_text backtick_colours
text 1 1 '`bnot a colour `B`zq``1 ```' | seed color_text backtick_odd
text 1 1 'at the end`' | seed color_text backtick_at_end
text 1 1 '~C1EYellow on blue~Z~F4red~B2green back~C8Fblink~W~Fz~Bq' | seed color_text tilde_colours
text 1 1 '~c1e~f4~b2~w~z~x10~y05lower case codes' | seed color_text tilde_lower_case
text 1 1 '~X05~Y10at 5,10~X80~Y25end' | seed color_text cursor_codes
text 40 12 '~X00~Y00~X81~Y26~X99~Y-1~X-5~X$F~Y$19~X 5~Y+3~X5a~Y1z~X$~Y~X' | seed color_text cursor_out_of_range
text 1 1 'ends in a tilde~' | seed color_text tilde_at_end
text 1 1 'cut short~C1' | seed color_text tilde_code_cut_short
text 1 1 '~~C1E~~~' | seed color_text tildes_doubled
text 1 1 '`~X10`~' | seed color_text backtick_and_tilde
text 80 25 'wraps and scrolls from the last cell~X80~Y25xyz' | seed color_text last_cell
text 10 5 'bell\x07back\x08\x08cr\rlf\n~Znul\x00esc\x1b[2J' | seed color_text control_bytes
text 1 1 '\xc9\xcd\xcd\xbb CP437 \x01\x02 and UTF-8 Gr\xc3\xbc\xc3\x9fe \xe2\x98\xba' | seed color_text high_bytes
{ text 1 1 ''; repeat 255 A; } | seed color_text length_255
{ text 1 1 ''; repeat 254 A; printf '~'; } | seed color_text length_255_tilde_last
{ text 1 1 ''; repeat 300 B; printf '~W'; } | seed color_text longer_than_255
{ text 1 1 ''; repeat 100 '`1x'; } | seed color_text backtick_growth_past_255
{ text 1 1 ''; repeat 60 '~X80~Y25Q'; } | seed color_text repeated_cursor_codes

# --- records: the record bytes, then a text for SetText on every name field.
player() { # <real name> <karn name> <karn number> <visits> <then 23 bytes of numbers>
  counted 50 "$1"; counted 20 "$2"; bytes "$3$4$5"
}
player 'Ada Lovelace' 'Ada' '\x07' '\x02' '\x10\x27\x00\x00\x64\x00\x32\x00\x1e\x00\x0a\x00\x03\x00\x00\x00\x01\x00\x02\x00\x01\x00\x01' | seed records player_typical
player 'Ada Lovelace' 'Ada' '\x07' '\x02' '\xff\xff\xff\x7f\xff\x7f\x00\x80\xff\xff\x01\x00\x00\x80\xff\x7f\x00\x00\x05\x00\x00\x80\x02' | seed records player_extreme_numbers
{ bytes '\xff'; repeat 50 x; bytes '\xff'; repeat 20 y; zeros 25; } | seed records player_length_bytes_255
{ bytes '\x33'; repeat 50 x; bytes '\x15'; repeat 20 y; zeros 25; } | seed records player_lengths_just_over
{ bytes '\x03abc'; repeat 47 '#'; bytes '\x00'; bytes "$(repeat 20 '\xfe')"; zeros 25; } | seed records player_bytes_after_length
{ player 'Old Name' 'Old' '\x01' '\x00' "$(repeat 23 '\x00')"; printf 'A New Real Name That Is Much Longer Than Fifty Characters Allow'; } | seed records player_then_long_text
{ player 'Old Name' 'Old' '\x01' '\x00' "$(repeat 23 '\x00')"; printf 'Zed'; } | seed records player_then_short_text
zeros 97 | seed records zeros_97
bytes "$(repeat 97 '\xff')" | seed records all_ff_97
{ bytes '\x05'; counted 50 'Bo Brave'; counted 20 'Bo'; bytes '\x03'; } | seed records corpse_typical
{ bytes '\x00\xff'; repeat 50 c; bytes '\xff'; repeat 20 k; bytes '\xff'; } | seed records corpse_length_bytes_255
zeros 74 | seed records zeros_74
bytes '\x32' | seed records one_byte
printf '' | seed records empty

# --- configuration file: the file's bytes.
printf '/home/bbs/vark/\r\n' | seed config_file crlf
printf '/home/bbs/vark\n' | seed config_file lf
printf '/home/bbs/vark\r' | seed config_file cr
printf '/home/bbs/vark' | seed config_file no_line_end
printf '' | seed config_file empty
printf '\r\n' | seed config_file empty_line_crlf
printf '\n\n' | seed config_file empty_lines_lf
printf ' \r\n' | seed config_file one_blank
printf 'C:\\VARK\\\r\n' | seed config_file dos_backslash
printf 'D:\r\n' | seed config_file drive_colon
printf '/first/\r\n/second/\r\n' | seed config_file two_lines
printf '/srv/bbs/Gr\xc3\xbc\xc3\x9fe\n' | seed config_file utf8
printf 'a\0b\tc\x1b[2J\r\n' | seed config_file control_bytes
{ printf '/'; repeat 253 d; printf '\r\n'; } | seed config_file length_254
{ printf '/'; repeat 254 d; printf '\r\n'; } | seed config_file length_255
{ printf '/'; repeat 253 d; printf '/\r\n'; } | seed config_file length_255_ends_in_slash
{ printf '/'; repeat 255 d; printf '\r\n'; } | seed config_file length_256
{ printf '/'; repeat 298 d; printf '/\r\n'; } | seed config_file length_300_ends_in_slash
{ repeat 300 e; } | seed config_file length_300_no_line_end
{ repeat 256 f; printf '\n/x\n'; } | seed config_file line_end_after_first_chunk
printf '\xef\xbb\xbf/home/bbs/vark/\r\n' | seed config_file byte_order_mark
printf '\xef\xbb\xbf' | seed config_file byte_order_mark_alone
{ printf '/'; repeat 4094 g; printf '\r\n'; } | seed config_file length_4095
{ printf '/'; repeat 4095 g; printf '\r\n'; } | seed config_file length_4096

# --- key decoder: pairs of a timing byte (bits 0-4 milliseconds since the
# previous byte, bit 7 Resume first) and a terminal byte.
# keys <timing> <bytes with \x escapes>: each byte with that timing byte.
keys() {
  local h
  for h in $(bytes "$2" | od -An -v -tx1); do printf "\\x$(printf %02x "$1")\\x$h"; done
}

keys 0 '\e[A\e[B\e[C\e[D\e[H\e[F\e[2~\e[3~\e[5~\e[6~' | seed key_decoder xterm_cursor_keys
keys 1 '\eOA\eOB\eOC\eOD\eOH\eOF' | seed key_decoder xterm_application_cursor
keys 0 '\eOP\eOQ\eOR\eOS\e[15~\e[17~\e[18~\e[19~\e[20~\e[21~\e[23~\e[24~' | seed key_decoder xterm_function_keys
keys 0 '\e[1;2P\e[1;2S\e[15;2~\e[21;2~\e[1;5A\e[1;3A\e[1;3B\e[5;5~\e[24;3~\e[1;9C\e[Z' | seed key_decoder xterm_modified_keys
keys 2 '\e[[A\e[[B\e[[C\e[[D\e[[E\e[1~\e[4~\e[2~\e[3~\e[5~\e[6~' | seed key_decoder linux_console_keys
keys 2 '\e[25~\e[26~\e[28~\e[29~\e[31~\e[32~\e[33~\e[34~' | seed key_decoder linux_console_shifted_function_keys
keys 2 '\e\e[A\e\e[B\e\e[[A\e\eOP' | seed key_decoder linux_console_alt_cursor
keys 3 '\eo\ec\ey\en\eO\e1\e0\e-\e=\eQ\e\x7f' | seed key_decoder alt_letters
keys 5 '\x03\r\n\t\x7f\x08\x00 az' | seed key_decoder plain_controls
keys 4 'Gr\xc3\xbc\xc3\x9fe \xe2\x98\xba \xe2\x95\x94' | seed key_decoder utf8
keys 0 '\xc0\xaf\xed\xa0\x80\xf5\x80\xff\xfe\xc3A\xe2\x98' | seed key_decoder utf8_invalid
keys 0 '\eOM\eOp\eOy\eOj\eOX\eO5A' | seed key_decoder keypad_application
{ keys 0 '\e'; keys 30 '[A'; } | seed key_decoder escape_then_timeout
{ keys 0 '\e'; keys 24 '[A'; } | seed key_decoder escape_just_in_time
{ keys 0 '\e['; keys 25 'A'; keys 0 '\eO'; keys 31 'B'; } | seed key_decoder cut_off_sequences
{ keys 0 '\e['; keys 31 '\e'; keys 20 '\e'; keys 20 'x'; } | seed key_decoder escapes_apart
{ keys 0 '\e'; keys $((0x80 | 30)) '['; keys $((0x80 | 31)) 'A'; } | seed key_decoder resume_keeps_sequence
{ keys 0 '\e['; keys 0 "$(repeat 40 1)"; keys 0 'A\e[B'; } | seed key_decoder overlong_sequence
{ keys 0 '\e['; keys 0 "$(repeat 40 1)"; keys 30 '2A'; } | seed key_decoder overlong_sequence_then_timeout
keys 0 '\e[200~pasted\e[201~\e[<0;10;5M\e[?1;2c\e]0;title\x07' | seed key_decoder paste_mouse_osc
keys 0 '\e[M \xc2\x85%\e[M \xc3\xa8\xc2\x90x\e[M\xc2\x80\xdf\xbf!q\e[M \xc3!z' | seed key_decoder mouse_utf8
keys 0 '\e[1;2;3A\e[99999999999~\e[;5A\e[1;A\e[ A\e[\x01A' | seed key_decoder odd_parameters
