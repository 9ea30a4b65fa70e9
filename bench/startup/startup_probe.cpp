// The start-up probe: a plain Qt widgets window of the program's size holding seven
// stacked pages of ordinary widgets, the first one shown. bench_startup measures the
// program against it.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds a window whose tool buttons switch a stack of form pages, then runs the event loop. Every
// page is built before the window is shown, so the time to first paint includes building all seven
// although only the first is visible.
constexpr int kPages = 7;
constexpr int kRows = 8;

QWidget* NewPage(int number)
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    for (int row = 0; row < kRows; ++row) {
        // Both numbers count from zero: row 3 of the first page reads "Setting 0.3", while that
        // page's button reads "Page 1".
        const QString name = QStringLiteral("Setting %1.%2").arg(number).arg(row);
        auto* line = new QHBoxLayout;
        auto* combo = new QComboBox;
        combo->addItems({QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High")});
        line->addWidget(combo);
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setRange(0, 100);
        line->addWidget(slider);
        line->addWidget(new QSpinBox);
        line->addWidget(new QCheckBox(QStringLiteral("On")));
        line->addWidget(new QLineEdit(name));
        line->addWidget(new QPushButton(QStringLiteral("Apply")));
        // The row's widgets have no parent until this call puts their layout into the form, which
        // hands them to the page.
        form->addRow(new QLabel(name), line);
    }
    auto* list = new QListWidget;
    for (int i = 0; i < 20; ++i)
        list->addItem(QStringLiteral("Entry %1").arg(i));
    form->addRow(new QLabel(QStringLiteral("List")), list);
    return page;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(1020, 700);
    auto* column = new QVBoxLayout(&window);
    auto* bar = new QHBoxLayout;
    auto* stack = new QStackedWidget;
    for (int i = 0; i < kPages; ++i) {
        auto* button = new QToolButton;
        button->setText(QStringLiteral("Page %1").arg(i + 1));
        // The index is captured by value because the loop variable is gone by the time a click
        // arrives.
        QObject::connect(button, &QToolButton::clicked, stack, [stack, i] { stack->setCurrentIndex(i); });
        bar->addWidget(button);
        // A stacked widget shows the first page added to it, so no index is set here. Adding in
        // loop order keeps each page's index equal to its button's.
        stack->addWidget(NewPage(i));
    }
    column->addLayout(bar);
    column->addWidget(stack);
    window.show();
    return app.exec();
}
