; A game node for the DOSBox test: a DOS program that shares the game's
; files with Korvax the way the game does, through the lock files. Each turn
; it takes PLAYER.DAX, reads record 0 of PLAYER.DAT, adds 1 to Gold in Bank
; and writes it back, then takes LOGNOW.TXX and appends one numbered line of
; news to LOGNOW.TXT. A lock is taken with create-new (INT 21h AH=5Bh),
; tried again and again while it fails, and taken for stale (deleted) once
; 55 ticks have passed since the first try.
;
; usage: NODE mode ticks
;   mode   H: turns one after another, as fast as DOS goes
;          T: one file access per timer tick, as a game node does
;   ticks  how long to run, in timer ticks (18.2 a second)
;
; At the end it writes its own counts to NODE.OUT, one "name value" line
; each: the increments it made, the lines it appended, the unlocks that
; found its lock gone already, the locks it took for stale, and the DOS
; calls that failed otherwise: "turns", "lines", "lock_gone", "stale",
; "failures".
;
; Build: nasm -f bin node.asm -o NODE.COM

        org 100h

RECORD_SIZE     equ 236
GOLD_IN_BANK    equ 113
STALE_TICKS     equ 55

start:
        ; The command tail: a blank, the mode letter, a blank, the ticks.
        mov si, 81h
        call skip_blanks
        mov al, [si]
        and al, 0DFh
        mov [mode], al
        inc si
        call skip_blanks
        call read_number
        mov [duration], ax
        call ticks_now
        mov [started], ax

turn:
        call ticks_now
        sub ax, [started]
        cmp ax, [duration]
        jae finish

        ; The record: lock, read, add, write back, unlock.
        call pace
        mov dx, player_lock
        call take_lock
        mov dx, player_file
        mov ax, 3D02h
        int 21h
        jc .record_failed
        mov [handle], ax
        mov bx, ax
        mov ah, 3Fh
        mov cx, RECORD_SIZE
        mov dx, record
        int 21h
        jc .record_close
        cmp ax, RECORD_SIZE
        jne .record_close
        add word [record + GOLD_IN_BANK], 1
        adc word [record + GOLD_IN_BANK + 2], 0
        mov ax, 4200h
        mov bx, [handle]
        xor cx, cx
        xor dx, dx
        int 21h
        jc .record_close
        mov ah, 40h
        mov bx, [handle]
        mov cx, RECORD_SIZE
        mov dx, record
        int 21h
        jc .record_close
        cmp ax, RECORD_SIZE
        jne .record_close
        inc word [turns]
        jmp .record_closed
.record_close:
        inc word [failures]
.record_closed:
        mov ah, 3Eh
        mov bx, [handle]
        int 21h
        jmp .record_unlock
.record_failed:
        inc word [failures]
.record_unlock:
        mov dx, player_lock
        call drop_lock

        ; The news: lock, append one numbered line at the end, unlock.
        call pace
        mov dx, news_lock
        call take_lock
        mov ax, [lines]
        inc ax
        mov di, line_number
        call write_number
        mov dx, news_file
        mov ax, 3D01h
        int 21h
        jc .news_failed
        mov [handle], ax
        mov ax, 4202h
        mov bx, [handle]
        xor cx, cx
        xor dx, dx
        int 21h
        jc .news_close
        mov ah, 40h
        mov bx, [handle]
        mov cx, line_end - line
        mov dx, line
        int 21h
        jc .news_close
        cmp ax, line_end - line
        jne .news_close
        inc word [lines]
        jmp .news_closed
.news_close:
        inc word [failures]
.news_closed:
        mov ah, 3Eh
        mov bx, [handle]
        int 21h
        jmp .news_unlock
.news_failed:
        inc word [failures]
.news_unlock:
        mov dx, news_lock
        call drop_lock
        jmp turn

finish:
        mov ah, 3Ch
        xor cx, cx
        mov dx, counts_file
        int 21h
        jc .exit
        mov [handle], ax
        mov si, count_names
        mov ax, [turns]
        call write_count
        mov ax, [lines]
        call write_count
        mov ax, [lock_gone]
        call write_count
        mov ax, [stale]
        call write_count
        mov ax, [failures]
        call write_count
        mov ah, 3Eh
        mov bx, [handle]
        int 21h
.exit:
        mov ax, 4C00h
        int 21h

; Writes the line "name value" CR LF to the counts file: the name at SI
; (SI then points past it), the value in AX.
write_count:
        mov di, out_line
.copy:
        movsb
        cmp byte [si - 1], 0
        jne .copy
        mov byte [di - 1], ' '
        call write_number
        add di, 5
        mov word [di], 0A0Dh
        add di, 2
        mov cx, di
        sub cx, out_line
        mov ah, 40h
        mov bx, [handle]
        mov dx, out_line
        int 21h
        ret

; Takes the lock named at DX: create-new until it works; a lock still there
; 55 ticks after the first try is deleted as stale.
take_lock:
        push dx
        call ticks_now
        mov [waiting_since], ax
.try:
        pop dx
        push dx
        mov ah, 5Bh
        xor cx, cx
        int 21h
        jnc .made
        call ticks_now
        sub ax, [waiting_since]
        cmp ax, STALE_TICKS
        jb .try
        pop dx
        push dx
        mov ah, 41h
        int 21h
        inc word [stale]
        call ticks_now
        mov [waiting_since], ax
        jmp .try
.made:
        mov bx, ax
        mov ah, 3Eh
        int 21h
        pop dx
        ret

; Removes the lock named at DX; a lock that is gone already is counted.
drop_lock:
        mov ah, 41h
        int 21h
        jnc .done
        inc word [lock_gone]
.done:
        ret

; In mode T, waits for the next timer tick: one file access a tick.
pace:
        cmp byte [mode], 'T'
        jne .done
        call ticks_now
        mov bx, ax
.wait:
        call ticks_now
        cmp ax, bx
        je .wait
.done:
        ret

; AX := the low word of the BIOS tick count at 0040:006C.
ticks_now:
        push es
        mov ax, 40h
        mov es, ax
        mov ax, [es:6Ch]
        pop es
        ret

skip_blanks:
        cmp byte [si], ' '
        jne .done
        inc si
        jmp skip_blanks
.done:
        ret

; AX := the decimal number at SI.
read_number:
        xor ax, ax
.digit:
        mov bl, [si]
        sub bl, '0'
        cmp bl, 9
        ja .done
        mov cx, 10
        mul cx
        xor bh, bh
        add ax, bx
        inc si
        jmp .digit
.done:
        ret

; Writes AX as five decimal digits at DI; DI is kept.
write_number:
        push ax
        push bx
        push cx
        push dx
        push di
        mov bx, 10
        mov cx, 5
        add di, 4
.digit:
        xor dx, dx
        div bx
        add dl, '0'
        mov [di], dl
        dec di
        loop .digit
        pop di
        pop dx
        pop cx
        pop bx
        pop ax
        ret

player_file     db 'PLAYER.DAT', 0
player_lock     db 'PLAYER.DAX', 0
news_file       db 'LOGNOW.TXT', 0
news_lock       db 'LOGNOW.TXX', 0
counts_file     db 'NODE.OUT', 0
line            db '  DOS node line '
line_number     db '00000', ' of the news.', 13, 10
line_end:
count_names     db 'turns', 0, 'lines', 0, 'lock_gone', 0, 'stale', 0, 'failures', 0

mode            db 'H'
duration        dw 0
started         dw 0
waiting_since   dw 0
handle          dw 0
turns           dw 0
lines           dw 0
lock_gone       dw 0
stale           dw 0
failures        dw 0
out_line        times 32 db 0
record          times RECORD_SIZE db 0
