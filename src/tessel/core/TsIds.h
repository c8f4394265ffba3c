// Numbers of the class library that code without windows speaks too: the answers of a
// message box and the operations of a drag. The program's rules and the host requests
// use them without seeing TsMessageBox or the container's drag support.
//
//   if (answer == TsAnswer::yes) ...
//   return tsDragCopy;
#pragma once

// Answers of a message box (TsMessageBox::yes is the same enumerator), numbered as the
// platform's answer codes.
enum class TsAnswer { ok = 1, cancel = 2, yes = 6, no = 7 };

// The command the Esc key issues to a dialog (tsAddCancelKey).
enum : unsigned long { tsCancelKey = 2 };

// Drag operations; tsDragNone also means a drop is refused.
enum : unsigned long { tsDragNone = 0, tsDragCopy = 1, tsDragMove = 2 };
