#include "app/About.h"
#include "app/CorvaleApp.h"
#include "app/CorvaleForms.h"
#include "app/EndSignals.h"
#include "app/QtTexts.h"
#include "foundation/ErrorGuard.h"
#include "ui/Main.h"


int main(int argc, char *argv[])
{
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
