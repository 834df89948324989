#pragma once

// Qt's own dialogs and buttons (the file and print dialogs, "Ja" and "Nej")
// in Swedish, from the translations installed with Qt.

// Installs the Swedish translation of Qt's own texts into the application
// (which owns it): the module catalogue "qtbase_sv" where it is installed,
// else the catalogue "qt_sv" that Debian installs. Returns false when
// neither could be loaded; the texts then stay English.
bool InstallQtTranslations();
