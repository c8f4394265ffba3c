#include "host/QKHostSite.h"

#include <atomic>

namespace {
std::atomic<QKHostSite*> installed{nullptr};
std::atomic<QKHostSite*> mainSite{nullptr};
} // namespace

QKHostSite* hostSite() {
    if (QKHostSite* s = installed.load())
        return s;
    return mainSite.load();
}
void setHostSite(QKHostSite* s) {
    installed.store(s);
}
void setMainHostSite(QKHostSite* s) {
    mainSite.store(s);
}
void clearMainHostSite(QKHostSite* s) {
    mainSite.compare_exchange_strong(s, nullptr);
}

sHostBox hostBox(const TsString& title, const TsString& text, sHostBox::Icon icon,
                 sHostBox::Buttons buttons, int defaultButton) {
    sHostBox b;
    b.title = title;
    b.text = text;
    b.icon = icon;
    b.buttons = buttons;
    b.defaultButton = defaultButton;
    return b;
}
