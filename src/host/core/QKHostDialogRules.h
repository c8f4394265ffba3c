// The rules of the host dialogs, apart from their windows: what the host communications
// settings dialog shows and stores, what it refuses, and how the open-from-host and
// save-to-host dialogs turn their fields into a host file name.
//
//   TsString shown = shownWildcard(stored);               // "*" for "", " " or "ab"
//   if (unsigned long t = separatorRefusal(sep)) tellTheOperator(t);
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

// The text that refuses a concatenation character with which written source would not
// read back (model/core/QKSourceRules.h); 0 when it will do. The other settings are taken
// as typed: a port that is no port is reported when the program connects.
unsigned long separatorRefusal(const TsString& separator);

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
