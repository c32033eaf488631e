/*
 * Maps an XKB keycode to the Qt key printed at that physical place on a US keyboard, using a table
 * of kernel key numbers.
 */
#include "platform/core/KeyPlace.h"

#include <Qt>
#include <array>

namespace {

// The kernel's numbers of the keys (linux/input-event-codes.h), in rows as a keyboard has them.
constexpr quint32 XkbOffset = 8;
struct Place {
    quint32 kernelCode;
    int key;
};
// Only digits, letters and Insert are listed; any other place yields 0.
constexpr std::array<Place, 37> Places{{
    {2, Qt::Key_1},  {3, Qt::Key_2},        {4, Qt::Key_3},  {5, Qt::Key_4},  {6, Qt::Key_5},
    {7, Qt::Key_6},  {8, Qt::Key_7},        {9, Qt::Key_8},  {10, Qt::Key_9}, {11, Qt::Key_0},
    {16, Qt::Key_Q}, {17, Qt::Key_W},       {18, Qt::Key_E}, {19, Qt::Key_R}, {20, Qt::Key_T},
    {21, Qt::Key_Y}, {22, Qt::Key_U},       {23, Qt::Key_I}, {24, Qt::Key_O}, {25, Qt::Key_P},
    {30, Qt::Key_A}, {31, Qt::Key_S},       {32, Qt::Key_D}, {33, Qt::Key_F}, {34, Qt::Key_G},
    {35, Qt::Key_H}, {36, Qt::Key_J},       {37, Qt::Key_K}, {38, Qt::Key_L}, {44, Qt::Key_Z},
    {45, Qt::Key_X}, {46, Qt::Key_C},       {47, Qt::Key_V}, {48, Qt::Key_B}, {49, Qt::Key_N},
    {50, Qt::Key_M}, {110, Qt::Key_Insert},
}};

} // namespace

int usKeyAtXkbKeycode(quint32 keycode)
{
    // An XKB keycode is the kernel code plus 8, so 38 is kernel 30, Qt::Key_A; this check also
    // keeps the unsigned subtraction from wrapping.
    if (keycode < XkbOffset)
        return 0;
    // A linear search over the 37 entries, where the first match wins.
    for (const Place& place : Places) {
        if (place.kernelCode == keycode - XkbOffset)
            return place.key;
    }
    return 0;
}
