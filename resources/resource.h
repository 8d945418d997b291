// Resource IDs shared by palvero.rc and the program.
#pragma once

#define IDI_MAINICON 1      // icon group: the program icon
#define IDR_MICROPHONE 101  // RCDATA: microphone.png as a DIB, 184 x 240, premultiplied BGRA, LZNT1
