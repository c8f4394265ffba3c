/*
 * Loads and parses the help file when constructed, then renders its panels, contents and index as
 * HTML in one QTextBrowser. present() creates that browser on first use as a top-level window
 * under the owner's widget. Links in the pages use the panel:, index: and contents: schemes, which
 * the browser routes back to showPanel, showIndex and showContents. F1 shortcuts on associated
 * frames walk up from the focused widget, looking for a help id that setHelpId stored as a
 * property. Qt work runs through tsOnGui, while the shown panel number sits in an atomic that
 * currentPanel reads directly.
 */
#include "tessel/qt/TsHelpWindow.h"

#include "tessel/core/TsException.h"
#include "tessel/core/TsResources.h"
#include "tessel/qt/TsFrameWindow.h"
#include "tessel/qt/TsWindowImpl.h"
#include "tessel/qt/TsWindowOps.h"

#include <QFile>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVariant>

#include <atomic>
#include <cstdlib>
#include <optional>

namespace {
// Name of the dynamic Qt property that setHelpId writes a panel number into and showHelpForFocus
// reads back.
const char* kHelpIdProperty = "tsHelpId";

QString escaped(const TsString& s) {
    return toQ(s).toHtmlEscaped();
}

// Reads the file from the HELP folders or the program's resources; nothing when absent.
std::optional<std::string> readHelpFile(const TsString& name) {
    // Each folder of HELP is tried in turn, and the first file that opens wins.
    if (const char* path = std::getenv("HELP")) {
        TsString dirs(path);
        // Positions are 1-based and indexOf answers 0 when no colon follows. For "a:b" the first
        // pass takes "a" from position 1 and moves start to 3. The second pass finds no colon,
        // takes "b" to the end and sets start to 5, which ends the loop.
        std::size_t start = 1;
        while (start <= dirs.length() + 1) {
            std::size_t colon = dirs.indexOf(':', start);
            TsString dir = dirs.subString(start, colon ? colon - start : TsString::npos);
            start = colon ? colon + 1 : dirs.length() + 2;
            // Empty entries, such as a leading colon or "::", are skipped rather than read as the
            // current folder.
            if (dir.isEmpty())
                continue;
            QFile f(toQ(dir + "/" + name));
            if (f.open(QIODevice::ReadOnly))
                return f.readAll().toStdString();
        }
    }
    bool found = false;
    // The found flag tells an absent resource from an empty one, so an empty help resource still
    // counts as present.
    auto bytes = TsResources::find(std::string("help/") + name.str(), &found);
    if (!found)
        return std::nullopt;
    return std::string(bytes);
}
} // namespace

struct TsHelpWindow::Impl {
    // QPointer turns null if Qt destroys the browser, so later calls recreate it or skip it
    // instead of touching a dead widget.
    QPointer<QTextBrowser> browser;
    std::atomic<unsigned long> current{0};
    std::vector<QPointer<QShortcut>> shortcuts;
};

TsHelpWindow::TsHelpWindow(const TsHelpSettings& settings, TsWindow* owner)
    : settings_(settings), owner_(owner), d_(std::make_unique<Impl>()) {
    std::optional<std::string> text = readHelpFile(settings.fileName);
    if (!text)
        throw TsAccessError("help file " + settings.fileName + " not found");
    file_ = TsHelpFile::parse(*text);
}

TsHelpWindow::~TsHelpWindow() {
    // Widgets are deleted on the GUI thread. A QPointer whose object is gone yields null, and
    // deleting null does nothing.
    tsOnGui([&] {
        for (auto& s : d_->shortcuts)
            delete s.data();
        delete d_->browser.data();
    });
}

TsHelpWindow& TsHelpWindow::associateWindow(TsWindow* frame) {
    tsOnGui([&] {
        QWidget* w = frame && frame->impl() ? frame->impl()->w() : nullptr;
        if (!w)
            return;
        auto* shortcut = new QShortcut(QKeySequence::HelpContents, w);
        // WindowShortcut limits F1 to the time the frame's own window is active.
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated,
                         [this, frame] { showHelpForFocus(frame); });
        d_->shortcuts.push_back(shortcut);
    });
    return *this;
}

void TsHelpWindow::setHelpId(TsWindow* w, unsigned long panel) {
    tsOnGui([&] {
        if (w && w->impl() && w->impl()->w())
            w->impl()->w()->setProperty(kHelpIdProperty, QVariant::fromValue<qulonglong>(panel));
    });
}

void TsHelpWindow::showHelpForFocus(TsWindow* frame) {
    unsigned long panel = tsOnGui([&]() -> unsigned long {
        QWidget* top = frame && frame->impl() ? frame->impl()->w() : nullptr;
        // Walks from the focused widget up through its parents, stopping at the frame. The first
        // nonzero id wins. For example, an edit inside a group tagged 102 shows panel 102, and no
        // id at all falls back to general help.
        for (QWidget* w = top ? top->focusWidget() : nullptr; w; w = w->parentWidget()) {
            unsigned long id = w->property(kHelpIdProperty).toULongLong();
            if (id)
                return id;
            if (w == top)
                break;
        }
        return 0;
    });
    if (panel)
        showPanel(panel);
    else
        showGeneralHelp();
}

namespace {
QString panelHtml(const TsHelpPanel& p) {
    QString html = "<h3>" + escaped(p.title) + "</h3>";
    // Blocks marked asWritten keep their line breaks in a pre element; others become paragraphs.
    // All text is HTML-escaped first.
    for (const TsHelpBlock& b : tsHelpBlocks(p.text))
        html += b.asWritten ? "<pre style=\"font-family: sans-serif\">" + escaped(b.text) + "</pre>"
                            : "<p>" + escaped(b.text) + "</p>";
    return html;
}
} // namespace

void TsHelpWindow::showPanel(unsigned long id) {
    if (const TsHelpPanel* p = file_.panel(id))
        present(panelHtml(*p), id);
    else
        present("<h3>" + escaped(settings_.title) + "</h3><p>" +
                    escaped(TsString("There is no help panel ") + TsString(id) + " in " +
                            settings_.fileName + ".") +
                    "</p><p><a href=\"contents:\">Contents</a></p>",
                id);
}

void TsHelpWindow::present(const QString& html, unsigned long panel) {
    // Set before the GUI work, so currentPanel reports the new page even from another thread.
    d_->current = panel;
    tsOnGui([&] {
        if (!d_->browser) {
            QWidget* parent = owner_ && owner_->impl() ? owner_->impl()->w() : nullptr;
            auto* b = new QTextBrowser(parent);
            b->setWindowFlags(Qt::Window);
            // Link clicks go to the handler below instead of the browser trying to open the URL
            // itself.
            b->setOpenLinks(false);
            b->resize(520, 420);
            QObject::connect(b, &QTextBrowser::anchorClicked, [this](const QUrl& url) {
                if (url.scheme() == "panel")
                    showPanel(url.path().toULong());
                else if (url.scheme() == "index")
                    showIndex();
                else
                    showContents();
            });
            // Esc puts the help away, as it does every other window the program opens.
            auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), b);
            esc->setContext(Qt::WindowShortcut);
            QObject::connect(esc, &QShortcut::activated, b, &QWidget::hide);
            // The help of a window is put away when that window closes, not left showing
            // until it is taken down.
            if (TsFrameWindow* frame = owner_ ? tsFrameOf(owner_) : nullptr)
                frame->whenClosed([help = QPointer<QTextBrowser>(b)] {
                    if (help)
                        help->hide();
                });
            d_->browser = b;
        }
        // Title and content are reset on every call, and the window is brought to the front even
        // when it was already open.
        d_->browser->setWindowTitle(toQ(settings_.title));
        d_->browser->setHtml(html);
        d_->browser->show();
        d_->browser->raise();
        d_->browser->activateWindow();
    });
}

void TsHelpWindow::showContents() {
    QString html = "<h3>" + escaped(settings_.title) + "</h3><ul>";
    for (const auto& p : file_.panels())
        html +=
            "<li><a href=\"panel:" + QString::number(p.id) + "\">" + escaped(p.title) + "</a></li>";
    html += "</ul><p><a href=\"index:\">Index</a></p>";
    // The contents and the index are not panels, so current becomes 0.
    present(html, 0);
}

void TsHelpWindow::showIndex() {
    QString html = "<h3>" + escaped(settings_.title) + "</h3><ul>";
    for (const auto* p : file_.index())
        html += "<li><a href=\"panel:" + QString::number(p->id) + "\">" + escaped(p->title) +
                "</a></li>";
    html += "</ul><p><a href=\"contents:\">Contents</a></p>";
    present(html, 0);
}

void TsHelpWindow::showGeneralHelp() {
    // General help falls back to the contents when no general panel is set or the file lacks it.
    if (settings_.generalPanel && file_.panel(settings_.generalPanel))
        showPanel(settings_.generalPanel);
    else
        showContents();
}

unsigned long TsHelpWindow::currentPanel() const {
    return d_->current;
}

TsString TsHelpWindow::shownText() const {
    // Empty before the first page has been presented.
    return tsOnGui([&] { return d_->browser ? fromQ(d_->browser->toPlainText()) : TsString(); });
}

bool TsHelpWindow::isShown() const {
    return tsOnGui([&] { return d_->browser && d_->browser->isVisible(); });
}

void TsHelpWindow::hide() {
    tsOnGui([&] {
        if (d_->browser)
            d_->browser->hide();
    });
}
