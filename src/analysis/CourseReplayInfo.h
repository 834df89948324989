#pragma once

#include <QDialog>
#include <QList>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class TReplayItem;

// "Uppspelningsinformation": one competitor of the replay, modal. Shows the
// date and total time, the distance behind the leader at the last ranking
// and every split time, each with "Beräknad" ticked where the replay
// interpolated it, in rows of ten so that all twenty splits are seen at
// once; never narrower than its title needs. Keeps its place under
// `ReplayInfoWindow`. "Hjälp" and F1 call `showHelp` when one is given.
class TfrmReplayInfo : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmReplayInfo(const TReplayItem &item, QWidget *parent = nullptr, std::function<void()> showHelp = {});
    ~TfrmReplayInfo() override;

    QString DateTimeText() const;
    QString BehindText() const;
    // The texts of the split fields shown and their "Beräknad" boxes.
    QStringList SplitTexts() const;
    QList<bool> Computed() const;
    bool NoSplitsShown() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> m_showHelp;
    QLabel *m_lblDateTime = nullptr;
    QLabel *m_lblBehind = nullptr;
    QLabel *m_lblNoSplits = nullptr;
    QList<QLineEdit *> m_splits;
    QList<QCheckBox *> m_computed;
};
