// Message boxes titled with the program's title (textProgramTitle), the form in which the
// program reports failures and asks its questions.
//
//   if (showProgramMessage(owner, text, TsMessageBox::yesNoCancelButton,
//                          TsMessageBox::queryIcon, 2) == TsMessageBox::yes) ...
#pragma once

#include "tessel/qt/TsMessageBox.h"

TsAnswer showProgramMessage(TsWindow* owner, const TsString& text,
                            TsMessageBox::Buttons buttons = TsMessageBox::okButton,
                            TsMessageBox::Icon icon = TsMessageBox::errorIcon,
                            int defaultButton = 1);
