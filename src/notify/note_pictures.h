#pragma once
#include <QIcon>
#include <QList>

// The notes' seven pictures (16 x 16, drawn at 32 x 32 too for dense screens):
// 0 mailbox with raised flag, 1 watch, 2 clipboard with a form, 3 bell,
// 4 blank note, 5 list, 6 black cross.
namespace NotePictures {
inline constexpr int Count = 7;
inline constexpr int BlankNote = 4;
inline constexpr int List = 5;
inline constexpr int Cross = 6;
} // namespace NotePictures

QList<QIcon> NoteImageList();
