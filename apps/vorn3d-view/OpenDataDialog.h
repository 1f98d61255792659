#pragma once
// The viewer's File > Open Data... dialog: one of the graph's four plot methods and the data
// files of its arguments (a curve also from one table of x, y, z[, w] columns), with the same
// formats as the command line's data options.
#include "commands/DataOptions.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vorn {

class OpenDataDialog : public QDialog {
    Q_OBJECT

public:
    explicit OpenDataDialog(QWidget* parent = nullptr);

    // The chosen method with the files entered; W only when given.
    DataStep step() const;

    QComboBox& methodBox() const { return *method_; }
    // The file field of argument `index`: 0-2 the X, Y, Z files (the one file of a simple
    // surface or a curve table is 0), 3 the magnitude W.
    QLineEdit& fileField(int index) const { return *files_[index]; }

private:
    // Shows the file fields that the chosen method takes, with their names.
    void showFieldsOfMethod();
    void browse(int index);

    QComboBox* method_;
    QLabel* labels_[4];
    QLineEdit* files_[4];
    QPushButton* browseButtons_[4];
};

} // namespace vorn
