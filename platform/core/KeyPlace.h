#pragma once

#include <QtGlobal>

// The key at a place of the keyboard, named as a US keyboard names it: what Windows calls a
// key's virtual-key code, which stays the same whatever a Russian or Greek layout types there.
// Linux platforms tell the place as an XKB keycode (the kernel's key number + 8) in
// QKeyEvent::nativeScanCode(); places without a letter, a digit or Insert give 0.
int usKeyAtXkbKeycode(quint32 keycode);
