// The rules of the host dialogs, apart from their windows: what the host communications
// settings dialog shows and stores, what it refuses, and how the open-from-host and
// save-to-host dialogs turn their fields into a host file name.
//
//   TsString shown = shownWildcard(stored);               // "*" for "", " " or "ab"
//   sSettingsRefusal r = refuseSettings(port, lines, sep);
//   if (r.field != sSettingsRefusal::None) tellTheOperator(r.textId);
//   TsString file = hostFileSpec(true, "WKTPARM", "NET1", ""); // "WKTPARM.NET1"
#pragma once

#include "tessel/core/TsString.h"

// The wildcard the dialog shows and stores: "*" in place of an empty text, a single
// blank, or a text longer than one character.
TsString shownWildcard(const TsString& wildcard);

// The host name as stored: without blanks around it, its first word only.
TsString firstWordOf(const TsString& text);
// The user name and password as stored: upper-cased, then the first word.
TsString identificationWord(const TsString& text);

// A typed value the settings cannot carry, with the text that says so.
struct sSettingsRefusal {
    enum Field { None, Port, MaxLines, Separator };
    Field field = None;
    unsigned long textId = 0;
};
// Port: a number from 1 to 65535; maximum lines: a number from 1 up; concatenation
// character: one that reads back (model/core/QKSourceRules.h). Digits only, so what is
// stored reads back as the same number.
sSettingsRefusal refuseSettings(const TsString& port, const TsString& maxLines,
                                const TsString& separator);

// A name typed into a host file dialog as it is kept: upper-cased, without blanks around.
TsString hostFileName(const TsString& text);
// The text (textDdNameInvalid, textMemberInvalid, textDatasetInvalid) that refuses a DD form
// without DD name or member, or a dataset form without dataset name; 0 when the names will do.
unsigned long hostFileRefusal(bool ddForm, const TsString& dd, const TsString& member,
                              const TsString& dataset);
// What the dialog returns: "DD.MEMBER" in the DD form, else the dataset name. An empty
// answer or "." means the operator cancelled.
TsString hostFileSpec(bool ddForm, const TsString& dd, const TsString& member,
                      const TsString& dataset);
bool hostFileCancelled(const TsString& spec);
