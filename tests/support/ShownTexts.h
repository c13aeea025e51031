#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QTreeView>
#include <QWidget>

#include <functional>

// Every text a window shows, with the room its widget gives it, found by walking the
// window's widget tree: labels, buttons, check boxes, group titles, tabs, column and
// row headers, the entries of drop-down lists and lists, the cells the user cannot
// edit, the contents of one-line edits, and the hints. A window added later or laid
// out anew is read by the same walk.
struct ShownText
{
    enum class Kind {
        Widget, // the text of a label, a button, a group, a tab, a header or a list entry
        Hint, // a tooltip, or a window's title: no room to measure
        Cell, // a cell of a view that the user cannot edit
        Edit, // what a one-line edit holds, or its placeholder
    };

    Kind kind = Kind::Widget;
    // The object names from the window down to the widget ("P_Button/Btn_OK"), and
    // what part of the widget holds the text ("header 3", "item 2").
    QString widget;
    QString text;
    // Pixels the whole text needs, with the style's margins, and pixels the widget
    // gives it; a height of 0 is not measured.
    QSize needed;
    QSize room;
    // Whoever cannot read a cut text in place can read it in the hint.
    bool wholeInHint = false;

    bool cut() const { return needed.width() > room.width() || needed.height() > room.height(); }
};

namespace ShownTextsDetail {

inline QString nameOf(const QWidget *widget, const QWidget *window)
{
    QStringList names;
    for (const QWidget *at = widget; at && at != window; at = at->parentWidget()) {
        QString name = at->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) {
            // Unnamed: its class and its place among the siblings of that class.
            const QString kind = QString::fromLatin1(at->metaObject()->className());
            int place = 0;
            if (const QWidget *parent = at->parentWidget()) {
                for (const QObject *sibling : parent->children()) {
                    if (sibling == at)
                        break;
                    if (QString::fromLatin1(sibling->metaObject()->className()) == kind)
                        ++place;
                }
            }
            name = kind + u'#' + QString::number(place);
        }
        names.prepend(name);
    }
    return names.join(u'/');
}

inline QString plain(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1String("&&"), QLatin1String("\x01"));
    shown.remove(u'&');
    shown.replace(u'\x01', u'&');
    return shown;
}

inline int widest(const QFontMetrics &metrics, const QString &text)
{
    int width = 0;
    for (const QString &line : text.split(u'\n'))
        width = qMax(width, metrics.horizontalAdvance(line));
    return width;
}

class Collector
{
public:
    Collector(const QWidget *window, QList<ShownText> &texts)
        : m_window(window)
        , m_texts(texts)
    {
    }

    void walk(QWidget *widget)
    {
        if (widget != m_window && (widget->isWindow() || !widget->isVisibleTo(m_window)))
            return;
        read(widget);
        for (QObject *child : widget->children()) {
            if (auto *childWidget = qobject_cast<QWidget *>(child))
                walk(childWidget);
        }
    }

private:
    void add(ShownText::Kind kind, const QWidget *widget, const QString &part, const QString &text, QSize needed,
             QSize room, bool wholeInHint = false)
    {
        if (text.trimmed().isEmpty())
            return;
        QString name = nameOf(widget, m_window);
        if (!part.isEmpty())
            name += u' ' + part;
        m_texts.append({kind, name, text, needed, room, wholeInHint});
    }

    void read(QWidget *widget)
    {
        if (widget->isWindow())
            add(ShownText::Kind::Hint, widget, QStringLiteral("title"), widget->windowTitle(), {}, {});
        add(ShownText::Kind::Hint, widget, QStringLiteral("hint"), widget->toolTip(), {}, {});
        if (auto *label = qobject_cast<QLabel *>(widget))
            readLabel(label);
        else if (auto *button = qobject_cast<QPushButton *>(widget))
            readPushButton(button);
        else if (auto *other = qobject_cast<QAbstractButton *>(widget))
            add(ShownText::Kind::Widget, other, {}, plain(other->text()), {other->sizeHint().width(), 0},
                other->size());
        else if (auto *group = qobject_cast<QGroupBox *>(widget))
            add(ShownText::Kind::Widget, group, QStringLiteral("title"), plain(group->title()),
                {widget->fontMetrics().horizontalAdvance(plain(group->title())) + 16, 0}, group->size());
        else if (auto *tabs = qobject_cast<QTabBar *>(widget))
            readTabs(tabs);
        else if (auto *header = qobject_cast<QHeaderView *>(widget))
            readHeader(header);
        else if (auto *list = qobject_cast<QComboBox *>(widget))
            readComboBox(list);
        else if (auto *edit = qobject_cast<QLineEdit *>(widget))
            readLineEdit(edit);
        else if (auto *view = qobject_cast<QAbstractItemView *>(widget))
            readView(view);
    }

    void readLabel(QLabel *label)
    {
        if (label->text().isEmpty())
            return;
        // A label that wraps needs the height its lines take at its width, and the
        // width of its longest word.
        const QSize needed = label->wordWrap()
            ? QSize(label->minimumSizeHint().width(), label->heightForWidth(label->width()))
            : label->sizeHint();
        const QString text = label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text())
            ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
            : plain(label->text());
        add(ShownText::Kind::Widget, label, {}, text, needed, label->size());
    }

    // The style's own size of a button holds a least width of its own; what counts
    // here is the text with the margin and the frame the style puts around it.
    void readPushButton(QPushButton *button)
    {
        const QString text = plain(button->text());
        QStyleOptionButton option;
        option.initFrom(button);
        QStyle *style = button->style();
        int needed = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width()
            + style->pixelMetric(QStyle::PM_ButtonMargin, &option, button)
            + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
        if (!button->icon().isNull())
            needed += button->iconSize().width() + 4;
        if (button->menu())
            needed += style->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button);
        add(ShownText::Kind::Widget, button, {}, text, {needed, 0}, button->size());
    }

    void readTabs(QTabBar *tabs)
    {
        const int space = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i))
                continue;
            const QString text = plain(tabs->tabText(i));
            int needed = tabs->fontMetrics().horizontalAdvance(text) + space;
            if (!tabs->tabIcon(i).isNull())
                needed += tabs->iconSize().width() + 4;
            // A tab beyond the bar's end, behind its scroll buttons, has no room at all.
            const QRect shown = tabs->tabRect(i) & tabs->rect();
            add(ShownText::Kind::Widget, tabs, QStringLiteral("tab ") + QString::number(i), text, {needed, 0},
                {shown.width(), 0});
        }
    }

    void readHeader(QHeaderView *header)
    {
        const QAbstractItemModel *model = header->model();
        if (!model)
            return;
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const int count = header->orientation() == Qt::Horizontal ? model->columnCount() : model->rowCount();
        for (int section = 0; section < count; ++section) {
            if (header->isSectionHidden(section))
                continue;
            const QString text = model->headerData(section, header->orientation()).toString();
            QFont font = header->font();
            const QVariant fontRole = model->headerData(section, header->orientation(), Qt::FontRole);
            if (fontRole.canConvert<QFont>())
                font = fontRole.value<QFont>();
            const QFontMetrics metrics(font);
            int needed = widest(metrics, text) + 2 * margin;
            if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section)
                needed += header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + margin;
            const int lines = int(text.count(u'\n')) + 1;
            const bool across = header->orientation() == Qt::Horizontal;
            const QSize room = across ? QSize(header->sectionSize(section), header->height())
                                      : QSize(header->width(), header->sectionSize(section));
            add(ShownText::Kind::Widget, header, QStringLiteral("section ") + QString::number(section), text,
                {needed, across ? lines * metrics.height() : 0}, across ? room : QSize(room.width(), 0));
        }
    }

    void readComboBox(QComboBox *list)
    {
        // What an editable list holds is read through its edit.
        if (list->isEditable())
            return;
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.editable = false;
        option.frame = list->hasFrame();
        option.subControls = QStyle::SC_All;
        const QRect field
            = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
        for (int i = 0; i < list->count(); ++i) {
            int needed = list->fontMetrics().horizontalAdvance(list->itemText(i)) + 2;
            if (!list->itemIcon(i).isNull())
                needed += list->iconSize().width() + 4;
            add(ShownText::Kind::Widget, list, QStringLiteral("item ") + QString::number(i), list->itemText(i),
                {needed, 0}, {field.width(), 0});
        }
    }

    void readLineEdit(QLineEdit *edit)
    {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->rect();
        option.lineWidth
            = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        contents = contents.marginsRemoved(edit->textMargins());
        // The edit keeps two pixels on either side, and a pixel for the cursor.
        const int room = contents.width() - 2 * 2 - 1;
        const bool placeholder = edit->text().isEmpty();
        const QString text = placeholder ? edit->placeholderText() : edit->displayText();
        add(ShownText::Kind::Edit, edit, placeholder ? QStringLiteral("placeholder") : QString(), text,
            {edit->fontMetrics().horizontalAdvance(text), 0}, {room, 0});
    }

    void readView(QAbstractItemView *view)
    {
        const QAbstractItemModel *model = view->model();
        if (!model)
            return;
        auto *list = qobject_cast<QListView *>(view);
        auto *tree = qobject_cast<QTreeView *>(view);
        int budget = 20000;
        const std::function<void(const QModelIndex &)> readRows = [&](const QModelIndex &parent) {
            for (int row = 0; row < model->rowCount(parent) && budget > 0; ++row) {
                if ((list && list->isRowHidden(row)) || (tree && tree->isRowHidden(row, parent)))
                    continue;
                for (int column = 0; column < model->columnCount(parent); ++column) {
                    if (list && column != list->modelColumn())
                        continue;
                    if (tree && tree->isColumnHidden(column))
                        continue;
                    const QModelIndex index = model->index(row, column, parent);
                    readCell(view, list != nullptr, index);
                    --budget;
                }
                const QModelIndex first = model->index(row, 0, parent);
                if (tree && tree->isExpanded(first))
                    readRows(first);
            }
        };
        readRows(view->rootIndex());
    }

    // A cell the user can edit shows its whole text in the editor; any other shows it
    // in place or in its hint.
    void readCell(QAbstractItemView *view, bool isList, const QModelIndex &index)
    {
        if (index.flags().testFlag(Qt::ItemIsEditable) && view->editTriggers() != QAbstractItemView::NoEditTriggers)
            return;
        const QRect rect = view->visualRect(index);
        if (rect.isEmpty())
            return;
        const QString text = index.data(Qt::DisplayRole).toString();
        QStyleOptionViewItem option;
        option.initFrom(view->viewport());
        option.font = view->font();
        option.fontMetrics = view->fontMetrics();
        option.decorationSize = view->iconSize().isValid()
            ? view->iconSize()
            : QSize(view->style()->pixelMetric(QStyle::PM_SmallIconSize),
                    view->style()->pixelMetric(QStyle::PM_SmallIconSize));
        option.features = QStyleOptionViewItem::HasDisplay;
        const int needed = view->itemDelegateForIndex(index)->sizeHint(option, index).width();
        // A list entry has the whole width of the list; a cell that of its column.
        const int room = isList ? view->viewport()->width() - rect.x() : rect.width();
        const QString hint = index.data(Qt::ToolTipRole).toString();
        add(ShownText::Kind::Cell, view, QStringLiteral("row %1 column %2").arg(index.row()).arg(index.column()), text,
            {needed, 0}, {room, 0}, !hint.isEmpty() && hint.contains(text));
    }

    const QWidget *m_window;
    QList<ShownText> &m_texts;
};

} // namespace ShownTextsDetail

// The texts of the window as it shows now, and of each page of its tab widgets.
inline QList<ShownText> shownTexts(QWidget *window)
{
    QList<ShownText> texts;
    ShownTextsDetail::Collector collector(window, texts);
    collector.walk(window);
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        if (!tabs->isVisibleTo(window))
            continue;
        const int current = tabs->currentIndex();
        for (int page = 0; page < tabs->count(); ++page) {
            if (page == current)
                continue;
            tabs->setCurrentIndex(page);
            collector.walk(tabs->widget(page));
        }
        tabs->setCurrentIndex(current);
    }
    return texts;
}
