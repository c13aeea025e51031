#pragma once

class QFileDialog;

namespace Tessaly::Ui {

// Qt's own file dialog sizes the columns of its detail view for English words: once
// it lists a folder, each column after the names fits its header and its entries, so
// a translated header ("Dimensione") or a long file type shows whole.
void fitFileDialogColumns(QFileDialog &dialog);

} // namespace Tessaly::Ui
