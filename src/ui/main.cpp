#include "app/About.h"
#include "app/CorvaleApp.h"
#include "app/CorvaleForms.h"
#include "app/EndSignals.h"
#include "app/QtTexts.h"
#include "foundation/ErrorGuard.h"
#include "ui/Main.h"

#include <QAbstractEventDispatcher>
#include <QEvent>

#include <cstdio>
#include <ctime>

namespace
{
// With TERNVALL_START_REPORT set to the moment the program was started (ns
// of CLOCK_MONOTONIC, as a benchmark that starts it reads the clock), the
// stages of the start are written to the standard error as
// "ternvall-start <stage> <ms since then>": the main function entered, the
// main window made, its first paint with the diary open, and the first time
// the event loop waits after that paint (an idle, painted window).
class TStartReport final : public QObject
{
public:
    static std::unique_ptr<TStartReport> FromEnvironment()
    {
        bool ok = false;
        const qint64 started = qEnvironmentVariable("TERNVALL_START_REPORT").toLongLong(&ok);
        if (!ok)
            return nullptr;
        return std::unique_ptr<TStartReport>(new TStartReport(started));
    }

    void Say(const char *stage) const
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const qint64 ns = qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
        std::fprintf(stderr, "ternvall-start %s %.1f\n", stage, double(ns - m_started) / 1e6);
        std::fflush(stderr);
    }

    void Watch(TfrmMain &window, TCorvaleApp &app)
    {
        m_app = &app;
        window.installEventFilter(this);
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (!m_painted)
                return;
            Say("idle");
            disconnect(QAbstractEventDispatcher::instance(), nullptr, this, nullptr);
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted && m_app->State() == TCorvaleApp::TState::Open) {
            m_painted = true;
            Say("painted");
            watched->removeEventFilter(this);
        }
        return false;
    }

private:
    explicit TStartReport(qint64 started) : m_started(started) {}

    qint64 m_started;
    TCorvaleApp *m_app = nullptr;
    bool m_painted = false;
};
}


int main(int argc, char *argv[])
{
    const std::unique_ptr<TStartReport> startReport = TStartReport::FromEnvironment();
    if (startReport)
        startReport->Say("main");
    TCorvaleApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ternvall"));
    // No display name: the platform would add " — Ternvall" to every
    // caption, "Ternvall - Exempel — Ternvall" in the main window's.
    // Every window shows the program's icon; the desktop finds the entry
    // and its icon by the desktop file's name.
    QApplication::setWindowIcon(ApplicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("se.ternvall.Ternvall"));

    // Qt's own dialogs (file dialog, print dialog, the Ja and Nej of a
    // question) in Swedish.
    InstallQtTranslations();

    // A logout, a shutdown or Ctrl+C in a terminal ends the program as
    // "&Avsluta" does: the settings are written and the diary released. Once
    // the event loop has ended, such a signal waits for the end unheard.
    TEndSignals endSignals;
    int result = 0;
    {
        TCorvaleApp &corvale = CorvaleApp();
        TfrmMain frmMain(corvale);
        if (startReport) {
            startReport->Say("window");
            startReport->Watch(frmMain, corvale);
        }
        QObject::connect(&endSignals, &TEndSignals::EndRequested, &frmMain, [&frmMain] { frmMain.EndProgram(); });
        if (!frmMain.TerminationRequested())
            frmMain.show();
        result = QApplication::exec();
    }
    // The shared dialogs and the help window go while the application object
    // they were made for still exists.
    FreeCorvaleForms();
    FreeCorvaleApp();
    return result;
}
