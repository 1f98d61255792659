/*
 * Builds a form from a table of plot methods and turns what was entered into a DataStep. The
 * position in the method box is also the index into kMethods, and both the field display and
 * step() look the entry up that way, so the box must hold the table's rows in the table's order.
 * Fields 0 to 2 follow the chosen entry, while field 3 holds W and stays visible for every method.
 * Paths are not checked here: an empty one goes into the step as it is.
 */
#include "OpenDataDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorn {

namespace {

struct MethodEntry {
    const char* label;
    // Two entries may share a method: a curve comes from one table or from three vectors, and the
    // step tells them apart only by the number of files.
    const char* method;
    // The names of the file fields before W; an empty name hides the field.
    const char* names[3];
};

constexpr MethodEntry kMethods[] = {
    {"Simple surface: a matrix Z", "Plot3DSimpleSurface", {"&Z:", "", ""}},
    {"Surface: vectors X and Y, a matrix Z", "Plot3DSurface", {"&X:", "&Y:", "&Z:"}},
    {"Parametric surface: matrices X, Y and Z", "Plot3DParametricSurface", {"&X:", "&Y:", "&Z:"}},
    {"Curve: a table of columns x, y, z[, w]", "Plot3DCurve", {"&Table:", "", ""}},
    {"Curve: vectors X, Y and Z", "Plot3DCurve", {"&X:", "&Y:", "&Z:"}},
};

constexpr const char* kDataFilter =
    "Data files (*.csv *.tsv *.txt *.dat *.npy *.npz);;All files (*)";

} // namespace

OpenDataDialog::OpenDataDialog(QWidget* parent) : QDialog(parent), method_(new QComboBox(this)) {
    setWindowTitle(tr("Open Data"));
    for (const MethodEntry& entry : kMethods)
        method_->addItem(tr(entry.label));
    auto* grid = new QGridLayout;
    auto* methodLabel = new QLabel(tr("&Method:"), this);
    methodLabel->setBuddy(method_);
    grid->addWidget(methodLabel, 0, 0);
    grid->addWidget(method_, 0, 1, 1, 2);
    for (int k = 0; k < 4; ++k) {
        labels_[k] = new QLabel(this);
        files_[k] = new QLineEdit(this);
        browseButtons_[k] = new QPushButton(tr("Browse..."), this);
        labels_[k]->setBuddy(files_[k]);
        grid->addWidget(labels_[k], k + 1, 0);
        grid->addWidget(files_[k], k + 1, 1);
        grid->addWidget(browseButtons_[k], k + 1, 2);
        connect(browseButtons_[k], &QPushButton::clicked, this, [this, k] { browse(k); });
    }
    labels_[3]->setText(tr("&W (optional):"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // Connected after the box is filled and the fields exist: adding the first item changes the
    // index from -1 to 0, which would otherwise reach the slot before there are labels to set. The
    // direct call then shows the first method's fields.
    connect(method_, &QComboBox::currentIndexChanged, this, &OpenDataDialog::showFieldsOfMethod);
    showFieldsOfMethod();
    // The first file is what a user types first; the method stays a click away.
    files_[0]->setFocus();
}

void OpenDataDialog::showFieldsOfMethod() {
    const MethodEntry& entry = kMethods[method_->currentIndex()];
    // Hiding a field keeps its text, so a path comes back when the user returns to a method that
    // takes it.
    for (int k = 0; k < 3; ++k) {
        const bool shown = entry.names[k][0] != '\0';
        labels_[k]->setText(tr(entry.names[k]));
        labels_[k]->setVisible(shown);
        files_[k]->setVisible(shown);
        browseButtons_[k]->setVisible(shown);
    }
}

void OpenDataDialog::browse(int index) {
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Open Data"), files_[index]->text(), tr(kDataFilter));
    // A cancelled file dialog gives an empty path, and the field then keeps its text.
    if (!path.isEmpty())
        files_[index]->setText(path);
}

DataStep OpenDataDialog::step() const {
    const MethodEntry& entry = kMethods[method_->currentIndex()];
    DataStep step{entry.method, {}, files_[3]->text().trimmed().toStdString()};
    // Uses the same empty-name test as the display, so text left in a hidden field is skipped: the
    // simple surface gives one file even if fields 1 and 2 still hold paths.
    for (int k = 0; k < 3; ++k)
        if (entry.names[k][0] != '\0')
            step.files.push_back(files_[k]->text().trimmed().toStdString());
    return step;
}

} // namespace vorn
