#pragma once
// The Format page: the format string of the axis chosen in its combo, the built-in format
// strings to pick from (number styles, and dates, times and durations), a width that sets the
// decimals of a picked entry, and an example that formats a number with the string as it stands.
//   COlePropPageFormat  the page over an axis chooser
//   COlePPGraphFormat   the graph's Format page
#include "pages/ValuePairsPage.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace vorn {

// `format` with every run of decimal places (the "#" and "0" after a ".", outside quotes) made
// `places` long, all of the kind of the run's last place: "0" mandatory, "#" optional. A "."
// without places is left alone.
std::string WithDecimalPlaces(std::string_view format, int places);

class COlePropPageFormat : public COlePPAxesCombo {
public:
    COlePropPageFormat(QString caption, QWidget* parent);
    void LoadControls() override;

    // The text the example shows now.
    QString ExampleText() const;

private:
    // Puts the entry's format string, with the width's decimals, into the edit and the axis.
    void PickEntry(const QListWidgetItem& entry);
    void UpdateExample();

    QLineEdit* format_;
    QComboBox* width_;
    QListWidget* styles_;
    QListWidget* strings_;
    QLineEdit* exampleValue_;
    QLabel* example_;
};

class COlePPGraphFormat : public COlePropPageFormat {
public:
    explicit COlePPGraphFormat(QWidget* parent);
};

} // namespace vorn
