// Lets a test look into the real program: a Qt plugin that the test loads into it through
// Qt's own plugin settings, not through anything the program reads.
//
//   QT_PLUGIN_PATH=<build>/testing-plugins QT_QPA_GENERIC_PLUGINS=koraltwindowdump:<file>
//
// Once the program's first frame window has shown and the events of its start have been
// served, the plugin writes the frame's window tree (tessel/testing/TsWindowDump.h) to the
// file and ends the program's loop, as if the program had been left at once.
#include "tessel/qt/TsFrameWindow.h"
#include "tessel/qt/TsWindowImpl.h"
#include "tessel/testing/TsWindowDump.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <fstream>

namespace {

class FrameDumper : public QObject {
public:
    explicit FrameDumper(QString file) : file_(std::move(file)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || done_)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !widget->isWindow())
            return false;
        auto* frame = dynamic_cast<TsFrameWindow*>(TsWindowImpl::windowOf(widget));
        if (!frame)
            return false;
        done_ = true;
        // After what the start has queued, as the program's own first turn of the loop.
        QPointer<QWidget> shown = widget;
        QTimer::singleShot(0, this, [this, shown, frame] {
            int rc = 1;
            if (shown) {
                std::ofstream out(file_.toStdString(), std::ios::binary | std::ios::trunc);
                out << tsDumpWindowTree(frame).str();
                rc = out.good() ? 0 : 1;
            }
            QCoreApplication::exit(rc);
        });
        return false;
    }

private:
    QString file_;
    bool done_ = false;
};

} // namespace

class TsWindowDumpPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "TsWindowDumpPlugin.json")

public:
    QObject* create(const QString& key, const QString& specification) override {
        if (key.compare(QLatin1String("koraltwindowdump"), Qt::CaseInsensitive) != 0 ||
            specification.isEmpty())
            return nullptr;
        return new FrameDumper(specification);
    }
};

#include "TsWindowDumpPlugin.moc"
