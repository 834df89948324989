/*
 * Builds and runs the dialog in which a print title is chosen: SuggestFromGrid or SuggestFromList
 * fills the suggestion list, a selected suggestion is copied into the editable own-text box, and
 * GetTitle reads the result once the dialog has closed. m_ownTyped tells whether the own text is
 * the user's (typed, or picked from the box's list) or a copied suggestion, and the suggest
 * methods and SetOwner use it to decide whether that text survives. SetOwner keeps one own text
 * per window key. OK, Cancel, a double click, Escape and the close box all add the chosen title to
 * the box's list before closing.
 */
#include "export/PrintTtl.h"

#include "foundation/ErrorGuard.h"
#include "foundation/PGUtilsWidgets.h"
#include "foundation/StringGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// Put between the parts of combined suggestions, so a pair of texts of 10 and 12 characters takes
// 25.
const QString joiner = QStringLiteral(" - ");

bool fits(const QString &text)
{
    // Strictly shorter: a text of 49 characters fits, one of 50 does not.
    return text.size() < TfrmPrintTitle::MaxTitleLength;
}

// The value every data cell of the column holds, or an empty text when the
// cells differ.
QString commonValue(const TStringGrid &grid, int col)
{
    const int first = grid.FixedRows();
    // With no data rows the column has no common value.
    if (first >= grid.RowCount())
        return QString();
    const QString value = grid.Cells(col, first);
    // Cells are compared untrimmed here, so "ab" and "ab " differ, unlike in twoValues.
    for (int row = first + 1; row < grid.RowCount(); ++row) {
        if (grid.Cells(col, row) != value)
            return QString();
    }
    return value;
}

// "first - other" when the non-blank cells of the column hold exactly two
// values (trimmed), else an empty text.
QString twoValues(const TStringGrid &grid, int col)
{
    QString first;
    QString other;
    for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) {
        const QString value = grid.Cells(col, row).trimmed();
        // Blank cells and repeats of the values already found are passed over, and a third
        // distinct value ends the search with an empty text. Example: cells "ab", " ab ", "" and
        // "cd" give first "ab" and other "cd", so the result is "ab - cd".
        if (value.isEmpty() || value == first || value == other)
            continue;
        if (first.isEmpty())
            first = value;
        else if (other.isEmpty())
            other = value;
        else
            return QString();
    }
    // A column with fewer than two distinct values gives nothing, and each of the two parts must
    // fit by itself.
    if (other.isEmpty() || !fits(first) || !fits(other))
        return QString();
    return first + joiner + other;
}
}

TfrmPrintTitle::TfrmPrintTitle(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintTitle"));
    setWindowTitle(QStringLiteral("Utskriftstitel"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *layout = new QVBoxLayout(this);
    auto *suggestionsLabel = new QLabel(QStringLiteral("&Utskriftstitel"), this);
    layout->addWidget(suggestionsLabel);
    m_lstbxSuggestions = new QListWidget(this);
    m_lstbxSuggestions->setObjectName(QStringLiteral("lstbxSuggestions"));
    m_lstbxSuggestions->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lstbxSuggestions->setMinimumSize(360, 160);
    suggestionsLabel->setBuddy(m_lstbxSuggestions);
    layout->addWidget(m_lstbxSuggestions);

    auto *ownLabel = new QLabel(QStringLiteral("&Egen text"), this);
    layout->addWidget(ownLabel);
    m_cmbbxOwnText = new QComboBox(this);
    m_cmbbxOwnText->setObjectName(QStringLiteral("cmbbxOwnText"));
    m_cmbbxOwnText->setEditable(true);
    // NoInsert keeps Enter from adding the typed text to the list; titles get into it only through
    // RememberTitle.
    m_cmbbxOwnText->setInsertPolicy(QComboBox::NoInsert);
    m_cmbbxOwnText->lineEdit()->setMaxLength(MaxTitleLength);
    ownLabel->setBuddy(m_cmbbxOwnText);
    layout->addWidget(m_cmbbxOwnText);

    m_chkbxPrintEmpty = new QCheckBox(QStringLiteral("&Skriv ut tomma kolumner"), this);
    m_chkbxPrintEmpty->setObjectName(QStringLiteral("chkbxPrintEmpty"));
    layout->addWidget(m_chkbxPrintEmpty);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_btnOK = new QPushButton(QStringLiteral("OK"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("&Avbryt"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Only user actions mark the own text as the user's. textEdited is not emitted for
    // programmatic changes such as setEditText, and activated comes from picking an entry of the
    // list.
    connect(m_cmbbxOwnText->lineEdit(), &QLineEdit::textEdited, this, [this] { m_ownTyped = true; });
    connect(m_cmbbxOwnText, &QComboBox::activated, this, [this] { m_ownTyped = true; });
    // Selecting a suggestion copies it into the own text (lstbxSuggestionsClick); a double click
    // selects it and then accepts, as OK does.
    connect(m_lstbxSuggestions, &QListWidget::itemSelectionChanged, this, [this] { Guard([this] { lstbxSuggestionsClick(); }); });
    connect(m_lstbxSuggestions, &QListWidget::itemDoubleClicked, this, [this] { Guard([this] { btnOKClick(m_btnOK); }); });
    connect(m_btnOK, &QPushButton::clicked, this, [this] { Guard([this] { btnOKClick(m_btnOK); }); });
    // Cancel goes through btnOKClick too, which rejects for any sender other than m_btnOK.
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { Guard([this] { btnOKClick(m_btnCancel); }); });
}

TfrmPrintTitle::~TfrmPrintTitle() = default;

QStringList TfrmPrintTitle::Suggestions() const
{
    QStringList texts;
    for (int i = 0; i < m_lstbxSuggestions->count(); ++i)
        texts.append(m_lstbxSuggestions->item(i)->text());
    return texts;
}

void TfrmPrintTitle::SuggestFromGrid(const TStringGrid *grid, int columnCount, const QString &proposal)
{
    // Everything from an earlier call is dropped first; the proposal, when not blank, becomes both
    // the default title and the first suggestion.
    m_lstbxSuggestions->clear();
    m_defaultTitle.clear();
    QStringList suggestions;
    if (!proposal.trimmed().isEmpty()) {
        m_defaultTitle = proposal;
        suggestions.append(proposal);
    }
    m_hasEmptyColumn = false;
    if (grid) {
        // Columns from columnCount on are left out of the suggestions, and a columnCount beyond
        // the grid is cut to its column count.
        const int last = std::min(columnCount, grid->ColCount());
        for (int col = grid->FixedCols(); col < last; ++col) {
            const QString value = commonValue(*grid, col);
            if (!value.trimmed().isEmpty() && fits(value))
                suggestions.append(value);
        }
        // Pairs and triples of what the columns have in common.
        const qsizetype n = suggestions.size();
        // n is taken before these loops, so the pairs and triples combine only the proposal and
        // the common values, never earlier pairs. Example: with three entries A, B and C the list
        // gains A - B, A - C, B - C and then A - B - C, each only when it fits.
        for (qsizetype i = 0; i < n; ++i) {
            for (qsizetype j = i + 1; j < n; ++j) {
                const QString pair = suggestions.at(i) + joiner + suggestions.at(j);
                if (fits(pair))
                    suggestions.append(pair);
            }
        }
        for (qsizetype i = 0; i < n; ++i) {
            for (qsizetype j = i + 1; j < n; ++j) {
                for (qsizetype k = j + 1; k < n; ++k) {
                    const QString triple = suggestions.at(i) + joiner + suggestions.at(j) + joiner + suggestions.at(k);
                    if (fits(triple))
                        suggestions.append(triple);
                }
            }
        }
        // Two-valued columns come after the combinations and are never combined themselves.
        for (int col = grid->FixedCols(); col < last; ++col) {
            const QString pair = twoValues(*grid, col);
            if (!pair.isEmpty())
                suggestions.append(pair);
        }
        // The empty-column test covers every non-fixed column up to the grid's last, not only
        // those below columnCount, and stops at the first empty one.
        for (int col = grid->FixedCols(); col < grid->ColCount() && !m_hasEmptyColumn; ++col)
            m_hasEmptyColumn = TTulloUtilGrid::IsColumnEmpty(grid, col);
    }
    m_lstbxSuggestions->addItems(suggestions);
    // Shown for every grid but enabled only when a column is empty; the checked state is left as
    // this method finds it.
    m_chkbxPrintEmpty->setVisible(true);
    m_chkbxPrintEmpty->setEnabled(m_hasEmptyColumn);
    if (m_lstbxSuggestions->count() > 0) {
        // The user's own text for this window stays what it is.
        const QString own = m_cmbbxOwnText->currentText();
        const bool keep = m_ownTyped && !own.trimmed().isEmpty();
        // setCurrentRow emits itemSelectionChanged, whose handler copies the first suggestion into
        // the own text and clears m_ownTyped. So the user's text is read before this call and
        // written back after it, with the flag set again.
        m_lstbxSuggestions->setCurrentRow(0);
        if (keep) {
            m_cmbbxOwnText->setEditText(own);
            m_ownTyped = true;
        }
    }
}

void TfrmPrintTitle::SuggestFromList(const QStringList *list, const QString &proposal)
{
    m_lstbxSuggestions->clear();
    m_defaultTitle.clear();
    if (!proposal.trimmed().isEmpty()) {
        m_defaultTitle = proposal;
        m_lstbxSuggestions->addItem(proposal);
    }
    if (list)
        m_lstbxSuggestions->addItems(*list);
    // Nothing is selected, so GetTitle falls back to the proposal unless the user picks a
    // suggestion or writes a text.
    m_lstbxSuggestions->setCurrentRow(-1);
    m_lstbxSuggestions->clearSelection();
    // A suggestion copied into the own text belongs to an earlier print;
    // left there, it would become this print's title.
    if (!m_ownTyped)
        m_cmbbxOwnText->setEditText(QString());
    // A list has no columns: the check box is hidden and unchecked, so PrintEmptyColumns reads
    // false.
    m_hasEmptyColumn = false;
    m_chkbxPrintEmpty->setChecked(false);
    m_chkbxPrintEmpty->setVisible(false);
}

QString TfrmPrintTitle::GetTitle() const
{
    // The own text wins even over a selected suggestion; selecting a suggestion has already copied
    // it there.
    const QString own = m_cmbbxOwnText->currentText();
    if (!own.trimmed().isEmpty())
        return own;
    const QList<QListWidgetItem *> selected = m_lstbxSuggestions->selectedItems();
    if (!selected.isEmpty())
        return selected.constFirst()->text();
    return m_defaultTitle;
}

bool TfrmPrintTitle::PrintEmptyColumns() const
{
    return m_chkbxPrintEmpty->isChecked();
}

void TfrmPrintTitle::lstbxSuggestionsClick()
{
    // Only a selection copies; a cleared selection leaves the own text alone. The copy marks the
    // own text as not the user's, so a later suggest call may replace or clear it.
    const QList<QListWidgetItem *> selected = m_lstbxSuggestions->selectedItems();
    if (!selected.isEmpty()) {
        m_cmbbxOwnText->setEditText(selected.constFirst()->text());
        m_ownTyped = false;
    }
}

void TfrmPrintTitle::SetOwner(const QWidget *owner)
{
    // The key is the top-level window's object name, or its class name when it has none; no owner
    // gives an empty key, which is stored like any other.
    const QWidget *window = owner ? owner->window() : nullptr;
    QString key;
    if (window)
        key = window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : window->objectName();
    // For the same window nothing is saved or loaded, and the box keeps its text.
    if (key == m_ownerKey)
        return;
    const QString own = m_cmbbxOwnText->currentText();
    // The window being left keeps its text only when the user wrote or chose it; a copied
    // suggestion is stored as empty.
    m_ownTexts.insert(m_ownerKey, m_ownTyped && !own.trimmed().isEmpty() ? own : QString());
    m_ownerKey = key;
    const QString kept = m_ownTexts.value(key);
    m_cmbbxOwnText->setEditText(kept);
    // A stored text counts as the user's again, so the next suggest call does not overwrite it.
    m_ownTyped = !kept.isEmpty();
}

void TfrmPrintTitle::RememberTitle()
{
    const QString title = GetTitle();
    // Blank titles, and titles already in the list (compared exactly and case-sensitively), are
    // not added.
    if (title.trimmed().isEmpty() || m_cmbbxOwnText->findText(title, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        return;
    // Adding the first item would put it into the edit; the edit keeps
    // what it shows.
    const QString shown = m_cmbbxOwnText->currentText();
    m_cmbbxOwnText->addItem(title);
    m_cmbbxOwnText->setEditText(shown);
}

void TfrmPrintTitle::btnOKClick(QPushButton *sender)
{
    // Remembered before the dialog closes, so the title is in the box's list the next time the
    // dialog is shown.
    RememberTitle();
    // The qualified QDialog calls bypass the reject override below, so Cancel remembers the title
    // only here.
    if (sender == m_btnOK)
        QDialog::accept();
    else
        QDialog::reject();
}

void TfrmPrintTitle::reject()
{
    // Escape and the window's close box cancel as the cancel button does.
    Guard([this] { RememberTitle(); });
    QDialog::reject();
}

void TfrmPrintTitle::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus goes to the list when it holds suggestions, so the arrow keys pick one at once; with
    // an empty list it goes to the own text.
    if (m_lstbxSuggestions->count() > 0)
        m_lstbxSuggestions->setFocus();
    else
        m_cmbbxOwnText->setFocus();
}
