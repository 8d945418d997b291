#pragma once
// The ids that WM_COMMAND carries, in ranges that cannot meet. A control's
// notification also carries its window, a menu's or accelerator's does not;
// the ranges keep the ids apart all the same, so any id names one thing.
namespace palvero {

// Child windows of a form, hex view included, in the order they are created.
inline constexpr int kFirstControlId = 100;
inline constexpr int kLastControlId = 199;
// Menu items, in the order they are added.
inline constexpr int kFirstMenuCommand = 200;

}  // namespace palvero
