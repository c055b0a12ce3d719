/* The book this program carries: a marker that the binder looks for, then
   the 101,458-byte block, in read-only data. makebook bind copies this
   program and puts another block after the marker; nothing else that the
   program loads changes (the symbols and debugging information are left
   out). */
        .section .rodata.book,"a"
        .balign 16
        .globl book_block_marker
        .hidden book_block_marker
book_block_marker:
        .ascii "\001\002BOOK BLOCK FOLLOWS\002\001"
        .globl book_block
        .hidden book_block
book_block:
        .incbin BOOK_IMAGE
        .size book_block, 101458
        .section .note.GNU-stack,"",@progbits
