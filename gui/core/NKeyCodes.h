#pragma once

// The window system's codes of the keys that controls handle themselves.
namespace NKeyCode
{
constexpr int kHome = 1, kEnd = 4, kTab = 9, kPageUp = 11, kPageDown = 12, kReturn = 13, kEscape = 27, kLeft = 28,
              kRight = 29, kUp = 30, kDown = 31, kSpace = 32, kDelete = 127;
} // namespace NKeyCode
