/*
 * Shows text in a message box over owner, titled with the program's title from the string table,
 * and returns its answer.
 */
#include "model/QKMessage.h"

#include "model/core/QKTextIds.h"
#include "tessel/core/TsStringTable.h"

TsAnswer showProgramMessage(TsWindow* owner, const TsString& text, TsMessageBox::Buttons buttons,
                            TsMessageBox::Icon icon, int defaultButton) {
    TsMessageBox box(owner);
    box.setTitle(TsStringTable::get(textProgramTitle));
    return box.show(text, buttons, icon, defaultButton);
}
