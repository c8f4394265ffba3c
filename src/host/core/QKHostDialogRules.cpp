/*
 * Pure text rules behind the host dialogs: each function turns field texts into a stored text, a
 * refusal text id (0 when accepted) or a flag. A DD form with both names empty builds ".", which
 * hostFileCancelled reads as a cancel. hostFileRefusal reports that same form as
 * textDdNameInvalid, because the DD name is checked before the member.
 */
#include "host/core/QKHostDialogRules.h"

#include "model/core/QKSourceRules.h"
#include "model/core/QKTextIds.h"

TsString shownWildcard(const TsString& wildcard) {
    // Example: "ab" and " " both become "*", while "%" stays as it is.
    if (wildcard.isEmpty() || wildcard.length() > 1 || wildcard == " ")
        return "*";
    return wildcard;
}

TsString firstWordOf(const TsString& text) {
    return text.stripped().word(1);
}

TsString identificationWord(const TsString& text) {
    return firstWordOf(text.upper());
}

unsigned long separatorRefusal(const TsString& separator) {
    return separatorBreaksRoundTrip(separator.view()) ? textSeparatorRefused : 0;
}

TsString hostFileName(const TsString& text) {
    return text.upper().strip();
}

unsigned long hostFileRefusal(bool ddForm, const TsString& dd, const TsString& member,
                              const TsString& dataset) {
    if (ddForm) {
        if (dd.isEmpty())
            return textDdNameInvalid;
        if (member.isEmpty())
            return textMemberInvalid;
        return 0;
    }
    if (dataset.isEmpty())
        return textDatasetInvalid;
    return 0;
}

TsString hostFileSpec(bool ddForm, const TsString& dd, const TsString& member,
                      const TsString& dataset) {
    return ddForm ? dd + "." + member : dataset;
}

bool hostFileCancelled(const TsString& spec) {
    return spec.isEmpty() || spec == ".";
}
