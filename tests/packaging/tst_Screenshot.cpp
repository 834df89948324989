// The picture of the main window that the metainfo shows: a year of sample
// sessions found and listed. With TERNVALL_SCREENSHOT set to a file name the
// picture is written there; run under Xvfb on the xcb platform it is the
// screenshot packaging/screenshots/main-window.png:
//
//   TERNVALL_SCREENSHOT=packaging/screenshots/main-window.png QT_QPA_PLATFORM=xcb \
//       xvfb-run -a -s "-screen 0 1280x800x24" build/tests/packaging/tst_Screenshot

#include "SampleDiary.h"
#include "support/MainWindowDiary.h"

#include <QImage>
#include <QSet>

class tst_Screenshot : public QObject
{
    Q_OBJECT

private slots:
    void mainWindowWithAYearOfSessions()
    {
        TMainWindowDiary diary(
            [](TDiaryWriter &writer) {
                TSampleDiaryOptions options;
                options.Entries = 250;
                options.Years = 1;
                options.End = QDate::currentDate();
                SampleDiary::Fill(writer.Connection(), options);
            },
            QStringLiteral("Exempel"));
        QVERIFY(diary.Ready());
        diary.Window().resize(1024, 700);
        diary.Search();
        auto *pages = diary.Child<QTabWidget>("pgctrlMain");
        QTRY_VERIFY(pages->currentWidget() != diary.Child<QWidget>("tshSearch"));
        QTest::qWait(300);

        const QImage picture = diary.Window().grab().toImage();
        QCOMPARE(picture.size(), QSize(1024, 700));
        // A listed window, not an empty one: many colours of text, grid and
        // icons.
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); y += 3) {
            for (int x = 0; x < picture.width(); x += 3)
                colours.insert(picture.pixel(x, y));
        }
        QVERIFY2(colours.size() > 40, qPrintable(QString::number(colours.size())));
        const QString file = qEnvironmentVariable("TERNVALL_SCREENSHOT");
        if (!file.isEmpty())
            QVERIFY(picture.save(file));
    }
};

QTEST_MAIN(tst_Screenshot)
#include "tst_Screenshot.moc"
