/*
 * Lets the user set an axis's number format by typing it or by picking a built-in entry, and
 * previews it on a sample value. A pick goes through PickEntry, which may rewrite its decimals
 * with WithDecimalPlaces, puts the result in the format field and stores it. UpdateExample runs
 * whenever the format or the sample text changes and formats the sample with a temporary format
 * object, so previewing leaves the axis alone.
 */
#include "pages/FormatPage.h"

#include "axes/VornFormat.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/DispatchCall.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace vorn {

using platform::Variant;

namespace {

// The built-in format strings are two ranges of messages.
constexpr uint32_t kFirstStyle = 448;
constexpr uint32_t kLastStyle = 477;
constexpr uint32_t kFirstString = 535;
constexpr uint32_t kLastString = 560;
// The Width entry that leaves a picked entry's decimals as written.
constexpr int kWidthAsWritten = -1;
constexpr int kMaxWidth = 10;

// Both ends are included, so messages 448 to 477 give 30 entries.
QListWidget* MessageList(int id, uint32_t first, uint32_t last, QWidget* parent) {
    auto* list = Make<QListWidget>(id, parent);
    for (uint32_t message = first; message <= last; ++message)
        list->addItem(PageMessage(message));
    return list;
}

} // namespace

// Replaces the run of # or 0 after each unquoted point with `places` copies of the run's last
// character. With 3 places "#,##0.00" becomes "#,##0.000" and "0.0#" becomes "0.###"; with 0
// places "0.00" becomes "0.", as the point stays. `places` must not be negative, because it is
// cast to an unsigned count.
std::string WithDecimalPlaces(std::string_view format, int places) {
    std::string result;
    bool quoted = false;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        result += c;
        if (c == '"')
            quoted = !quoted;
        if (quoted || c != '.')
            continue;
        size_t end = i + 1;
        while (end < format.size() && (format[end] == '#' || format[end] == '0'))
            ++end;
        // A point with no placeholder after it is plain text and gains no digits.
        if (end == i + 1)
            continue;
        result.append(static_cast<size_t>(places), format[end - 1]);
        // Steps to the run's last character, so the loop goes on just after it and the old
        // placeholders are not copied.
        i = end - 1;
    }
    return result;
}

COlePropPageFormat::COlePropPageFormat(QString caption, QWidget* parent)
    : COlePPAxesCombo(std::move(caption), 167, parent), format_(Make<QLineEdit>(37, this)),
      width_(Make<QComboBox>(446, this)), styles_(MessageList(158, kFirstStyle, kLastStyle, this)),
      strings_(MessageList(160, kFirstString, kLastString, this)),
      exampleValue_(Make<QLineEdit>(41, this)), example_(Make<QLabel>(166, this)) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    top->addRow("A&xis:", &AxisCombo());
    top->addRow("&Format string:", format_);
    width_->addItem(QStringLiteral("As written"), kWidthAsWritten);
    for (int places = 0; places <= kMaxWidth; ++places)
        width_->addItem(QString::number(places), places);
    top->addRow("&Width", width_);
    layout->addLayout(top);
    auto* lists = new QHBoxLayout;
    auto* stylesColumn = new QVBoxLayout;
    stylesColumn->addWidget(MnemonicLabel("&Built-in format styles", styles_));
    stylesColumn->addWidget(styles_);
    auto* stringsColumn = new QVBoxLayout;
    stringsColumn->addWidget(MnemonicLabel("Format &strings", strings_));
    stringsColumn->addWidget(strings_);
    lists->addLayout(stylesColumn);
    lists->addLayout(stringsColumn);
    layout->addLayout(lists);
    auto* example = new QGroupBox("Example", this);
    auto* exampleLayout = new QHBoxLayout(example);
    exampleValue_->setText(QStringLiteral("1234.5678"));
    exampleLayout->addWidget(exampleValue_);
    exampleLayout->addWidget(example_, 1);
    layout->addWidget(example);

    BindEdit(format_, ChosenAxis().Axis("FormatString"));
    for (QListWidget* list : {styles_, strings_})
        connect(list, &QListWidget::itemClicked, this,
                [this](QListWidgetItem* item) { PickEntry(*item); });
    // textChanged fires for setText as well as typing, so a picked entry also refreshes the
    // example.
    connect(format_, &QLineEdit::textChanged, this, [this] { UpdateExample(); });
    connect(exampleValue_, &QLineEdit::textChanged, this, [this] { UpdateExample(); });
    UpdateExample();
}

void COlePropPageFormat::LoadControls() {
    COlePPAxesCombo::LoadControls();
    UpdateExample();
}

// The width is read only at the moment of a pick; changing it later does not alter the format
// already in the field.
void COlePropPageFormat::PickEntry(const QListWidgetItem& entry) {
    const int places = width_->currentData().toInt();
    std::string format = entry.text().toStdString();
    if (places != kWidthAsWritten)
        format = WithDecimalPlaces(format, places);
    format_->setText(QString::fromStdString(format));
    // setText clears the modified flag, so it is set again to mark the picked text as an edit
    // before StoreControls runs.
    format_->setModified(true);
    StoreControls();
}

QString COlePropPageFormat::ExampleText() const {
    return example_->text();
}

void COlePropPageFormat::UpdateExample() {
    double value = 0.0;
    try {
        value = platform::ConvertToType(Variant::String(exampleValue_->text().toStdString()),
                                        {platform::ValueType::kDouble}, "Example")
                    .GetR8();
    } catch (const platform::AutomationError& error) {
        // Sample text that is not a number shows the conversion error in place of the example.
        example_->setText(QString::fromStdString(error.Message()));
        return;
    }
    const Ref<CVornFormat> format = MakeRef<CVornFormat>();
    format->SetFormatString(format_->text().toStdString());
    example_->setText(QString::fromStdString(format->FormatValue(value, -1)));
}

COlePPGraphFormat::COlePPGraphFormat(QWidget* parent)
    : COlePropPageFormat(PageMessage(183), parent) {}

} // namespace vorn
