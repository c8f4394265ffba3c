#include "tessel/qt/TsFileDialog.h"

#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsWindowImpl.h"

#include <QFileDialog>
#include <QPointer>

#include <atomic>
#include <mutex>

namespace {
std::mutex scriptMutex;
TsFileDialog::Script script;
} // namespace

void TsFileDialog::setScript(Script s) {
    std::lock_guard<std::mutex> lock(scriptMutex);
    script = std::move(s);
}

bool TsFileDialog::choose(Settings& settings, TsWindow* owner) {
    Script s;
    {
        std::lock_guard<std::mutex> lock(scriptMutex);
        s = script;
    }
    if (s)
        return s(settings);

    TsApplication::ensure();
    struct State {
        std::atomic<bool> done{false};
        bool accepted = false;
        TsString chosen;
        std::shared_ptr<TsThread> waiter;
    };
    auto st = std::make_shared<State>();
    bool onGui = TsThread::isGuiThread();
    if (!onGui)
        st->waiter = TsThread::currentRef();
    QPointer<QFileDialog> dlg;
    tsOnGui([&] {
        QWidget* parent = owner && owner->impl()->w() ? owner->impl()->w()->window() : nullptr;
        auto* d = new QFileDialog(parent, toQ(settings.title));
        d->setAcceptMode(settings.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        d->setFileMode(settings.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (!settings.okText.isEmpty())
            d->setLabelText(QFileDialog::Accept, toQ(settings.okText).remove('&'));
        QString initial = toQ(settings.fileName);
        if (initial.contains('*') || initial.contains('?'))
            d->setNameFilter(initial);
        else if (!initial.isEmpty())
            d->selectFile(initial);
        QObject::connect(d, &QDialog::finished, d, [st, d, onGui](int result) {
            st->accepted = result == QDialog::Accepted && !d->selectedFiles().isEmpty();
            if (st->accepted)
                st->chosen = fromQ(d->selectedFiles().front());
            st->done.store(true);
            if (st->waiter)
                st->waiter->wake();
            if (!onGui)
                d->deleteLater();
        });
        dlg = d;
        if (!onGui)
            d->open();
    });
    if (onGui) {
        if (dlg)
            dlg->exec();
        delete dlg.data();
    } else {
        st->waiter->runMessageLoop([st] { return st->done.load(); });
    }
    if (st->accepted)
        settings.fileName = st->chosen;
    return st->accepted;
}
