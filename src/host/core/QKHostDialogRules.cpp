#include "host/core/QKHostDialogRules.h"

#include "model/core/QKSourceRules.h"
#include "model/core/QKTextIds.h"

namespace {
// A decimal number in [low, high], written with digits only.
bool numberWithin(const TsString& text, unsigned long low, unsigned long high) {
    if (text.isEmpty() || text.length() > 9 || !text.isDigits())
        return false;
    unsigned long v = text.asUnsigned();
    return v >= low && v <= high;
}
} // namespace

TsString shownWildcard(const TsString& wildcard) {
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

sSettingsRefusal refuseSettings(const TsString& port, const TsString& maxLines,
                                const TsString& separator) {
    if (!numberWithin(port, 1, 65535))
        return {sSettingsRefusal::Port, textPortRefused};
    if (!numberWithin(maxLines, 1, 999999999))
        return {sSettingsRefusal::MaxLines, textMaxLinesRefused};
    if (separatorBreaksRoundTrip(separator.view()))
        return {sSettingsRefusal::Separator, textSeparatorRefused};
    return {};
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
