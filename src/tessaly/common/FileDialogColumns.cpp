#include "tessaly/common/FileDialogColumns.h"

#include <QFileDialog>
#include <QTreeView>

namespace Tessaly::Ui {

void fitFileDialogColumns(QFileDialog &dialog)
{
    auto *details = dialog.findChild<QTreeView *>();
    if (!details || !details->model())
        return;
    const auto fit = [details] {
        for (int column = 1; column < details->model()->columnCount(details->rootIndex()); ++column)
            details->resizeColumnToContents(column);
    };
    // The folder is read in the background: the columns fit once its entries are in.
    QObject::connect(details->model(), &QAbstractItemModel::rowsInserted, details, fit, Qt::QueuedConnection);
    fit();
}

} // namespace Tessaly::Ui
