// The custom widgets of the forms, the staged progress bar and font scaling.

#include "widgets/MyButton.h"
#include "widgets/MyConmboBox.h"
#include "widgets/MyLineEdit.h"
#include "widgets/MyProgressBar.h"
#include "widgets/MySlider.h"
#include "widgets/ScaleWidgetFonts.h"
#include "widgets/StyleSheetOnShow.h"

#include <QLabel>
#include <QListView>
#include <QToolTip>
#include <QtTest>

#include <algorithm>

namespace {

// Counts the events of one type that reach it.
class EventCounter : public QWidget {
public:
    explicit EventCounter(QEvent::Type type)
        : type_(type)
    {
    }
    int count = 0;

protected:
    // Counts the event and still lets QWidget handle it, so the parent behaves like a plain widget
    // during the test.
    bool event(QEvent* event) override
    {
        if (event->type() == type_)
            ++count;
        return QWidget::event(event);
    }

private:
    QEvent::Type type_;
};

// Counts the key presses that travel on to it from a child.
class KeyCounter : public QWidget {
public:
    int presses = 0;

protected:
    // Qt passes a key press on to the parent when the child ignores it. A count of zero therefore
    // means that the child accepted the key.
    void keyPressEvent(QKeyEvent*) override { ++presses; }
};

// grab() paints the widget into a pixmap, so widgets can be compared pixel by pixel without being
// shown on the screen.
QImage Render(QWidget& widget)
{
    return widget.grab().toImage();
}

// Counts pixels with a grey value below 100 as text. The loops include bottom() and right(),
// because a QRect's last row and column belong to it; the area must lie inside the image.
int DarkPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    return count;
}

} // namespace

// Each test builds its own widgets, so the order of the tests does not matter to them. The tool
// tip font is the exception: it belongs to the whole application and keeps what the last test gave
// it.
class WidgetsCustomTest : public QObject {
    Q_OBJECT
private slots:
    // The expected value is minimum + x * (maximum - minimum) / width, cut to a whole number. At x
    // = 51 of 200 with a range of 0 to 100, 25.5 becomes 25.
    void slider_jumps_to_the_click_data()
    {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("value");
        QTest::newRow("left edge sets the minimum") << 0 << 100 << 200 << 0 << 0;
        QTest::newRow("middle") << 0 << 100 << 200 << 100 << 50;
        QTest::newRow("fraction truncates") << 0 << 100 << 200 << 51 << 25;
        // A standard slider would move only one page step towards the click; this one must go from
        // 0 straight to 950.
        QTest::newRow("far from the handle, past a page step") << 0 << 1000 << 200 << 190 << 950;
        // Shows that the minimum is added after the scaling: 150 * 29950 / 300 = 14975, plus 50
        // gives 15025.
        QTest::newRow("offset range") << 50 << 30000 << 300 << 150 << 15025;
    }

    void slider_jumps_to_the_click()
    {
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, width);
        QFETCH(int, x);
        QFETCH(int, value);
        // The slider reports a press to its parent through an event type of its own, so the
        // counter has to be the parent widget.
        EventCounter parent(MySlider::PressedEventType);
        MySlider slider(&parent);
        slider.setOrientation(Qt::Horizontal);
        slider.setRange(minimum, maximum);
        slider.setGeometry(0, 0, width, 20);
        // Set before the spy is attached, so that the spy sees only changes caused by the press.
        slider.setValue(minimum);
        QSignalSpy changed(&slider, &QSlider::valueChanged);
        QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(x, 10));
        QCOMPARE(slider.value(), value);
        // One press gives exactly one event, including the left-edge row, where the value does not
        // change and the spy stays empty. A page can thus learn of a press that has no
        // valueChanged.
        QCOMPARE(parent.count, 1);
        QCOMPARE(changed.isEmpty(), value == minimum);
        QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(x, 10));
    }

    // PressIndex is what lets a page go back to the old choice. It is taken at the press and must
    // not follow later changes of the index, or the value to return to would be lost.
    void combo_remembers_the_index_before_the_press()
    {
        MyConmboBox combo;
        combo.addItems({"English", "简体中文", "繁体中文"});
        combo.resize(160, 24);
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));
        QCOMPARE(combo.PressIndex, 0);
        // Setting the index from code does not touch PressIndex; the press on the next line stores
        // the 2.
        combo.setCurrentIndex(2);
        QTest::mouseClick(&combo, Qt::LeftButton, Qt::NoModifier, QPoint(80, 12)); // opens the list
        combo.hidePopup();
        combo.setCurrentIndex(0); // the user picked another item
        QCOMPARE(combo.PressIndex, 2);
        combo.setCurrentIndex(combo.PressIndex); // what a page does on failure
        QCOMPARE(combo.currentIndex(), 2);
    }

    void combo_builds_its_list_when_first_needed_data()
    {
        QTest::addColumn<QString>("need");
        QTest::newRow("opened") << "opened";
        QTest::newRow("pressed") << "pressed";
        QTest::newRow("asked for") << "asked for";
    }

    // The pop-up is built when first needed and takes, then, the list sheet and the font the
    // box was given before.
    void combo_builds_its_list_when_first_needed()
    {
        QFETCH(QString, need);
        // Looks for Qt's own pop-up container among the children of the box. That class is private
        // to Qt, so it can be recognised only by its class name.
        const auto hasPopup = [](const QComboBox& box) {
            const QObjectList parts = box.children();
            return std::any_of(parts.begin(), parts.end(),
                               [](const QObject* part) { return part->inherits("QComboBoxPrivateContainer"); });
        };
        const QString sheet = QStringLiteral("QListView::item:selected{background-color: rgb(1, 2, 3);}");
        QWidget page;
        page.setStyleSheet(QStringLiteral("QComboBox{color: rgb(200, 200, 200);}"));
        MyConmboBox combo(&page);
        QFont font = combo.font();
        font.setPixelSize(17);
        combo.setFont(font);
        // There is no list yet that could take the sheet, so the box has to keep it until the list
        // is built.
        combo.SetPopupSheet(sheet);
        combo.addItems({"A", "B", "C"});
        combo.setGeometry(10, 10, 160, 24);
        page.resize(200, 60);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Setting the sheet and font, adding items and showing the page must not have built the
        // list; otherwise the three ways below would prove nothing.
        QVERIFY(!hasPopup(combo));

        if (need == QLatin1String("opened"))
            combo.showPopup();
        else if (need == QLatin1String("pressed"))
            QTest::mouseClick(&combo, Qt::LeftButton, Qt::NoModifier, QPoint(80, 12));
        else
            QVERIFY(combo.PopupList());
        // Checked before view() is called, because view() itself makes a QComboBox build its
        // pop-up.
        QVERIFY(hasPopup(combo));
        auto* list = qobject_cast<QListView*>(combo.view());
        QVERIFY(list);
        QCOMPARE(list->styleSheet(), sheet);
        // The list's window is the pop-up, a window of its own and not the page. It must have the
        // 17 pixels given to the box before the pop-up existed.
        QCOMPARE(list->window()->font().pixelSize(), 17);
        combo.hidePopup();
    }

    void combo_centres_only_when_not_editable()
    {
        // Both boxes get the same items and size, so a difference between the images can come only
        // from the way they are painted.
        auto prepare = [](QComboBox& combo, bool editable) {
            combo.setEditable(editable);
            combo.addItems({"Wide enough text", "B"});
            combo.resize(240, 28);
        };
        MyConmboBox mine;
        QComboBox standard;
        prepare(mine, false);
        prepare(standard, false);
        const QImage centred = Render(mine);
        QVERIFY(centred != Render(standard));
        // The text sits in the middle: the left part is blank where the standard box draws it.
        QCOMPARE(DarkPixels(centred, QRect(4, 4, 24, 20)), 0);
        // The counterpart of the check above: the standard box does draw dark pixels in this area,
        // so a count of zero in the other really means that its text has moved.
        QVERIFY(DarkPixels(Render(standard), QRect(4, 4, 24, 20)) > 0);

        MyConmboBox mineEditable;
        QComboBox standardEditable;
        prepare(mineEditable, true);
        prepare(standardEditable, true);
        // An editable box shows its text in a line edit, and here the custom box must look exactly
        // like the standard one, pixel for pixel.
        QCOMPARE(Render(mineEditable), Render(standardEditable));
    }

    void line_edit_ignores_typing()
    {
        KeyCounter parent;
        MyLineEdit edit(&parent);
        edit.setText("Ctrl+C");
        edit.setFocus();
        // The keys go straight to the widget, so no shown or active window is needed. Letters,
        // deleting and cursor keys are all tried, since each takes a different way through a
        // normal line edit.
        QTest::keyClicks(&edit, "abc");
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QTest::keyClick(&edit, Qt::Key_Delete);
        QTest::keyClick(&edit, Qt::Key_Left);
        QCOMPARE(edit.text(), QStringLiteral("Ctrl+C"));
        QCOMPARE(parent.presses, 0); // taken, not passed on
        edit.setText("Alt+F4");      // code still writes it
        QCOMPARE(edit.text(), QStringLiteral("Alt+F4"));
    }

    void button_shows_a_hand_while_hovered()
    {
        MyButton button;
        QCOMPARE(button.cursor().shape(), Qt::ArrowCursor);
        // The events are made by hand, so the test does not depend on where the mouse pointer is.
        // sendEvent() returns after they are handled, and the shape can be read at once.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(&button, &enter);
        QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&button, &leave);
        QCOMPARE(button.cursor().shape(), Qt::ArrowCursor);
    }

    void progress_bar_fills_in_stages()
    {
        MyProgressBar bar;
        bar.Start(4, 1);
        // Four stages divide 100 into equal parts. The list has one entry more than there are
        // stages, because it also holds the start at 0.
        QCOMPARE(bar.StageLimits, (QVector<int>{0, 25, 50, 75, 100}));
        // With a next limit of 25 the last step is taken at 23 and ends at 24, so the bar never
        // claims a stage that is not finished.
        QTRY_COMPARE(bar.value(), 24); // creeps while at most the next limit minus 2
        // Gives the timer time to go too far, which shows that 24 is where it stops and not just a
        // value it passed.
        QTest::qWait(20);
        QCOMPARE(bar.value(), 24);
        bar.mUpdate();
        QTRY_COMPARE(bar.value(), 25); // completes the stage
        QCOMPARE(bar.text(), QStringLiteral("25.0%"));
        // Together with the call above this makes four, one for each stage, so the bar may now
        // reach 100 and its timer must stop.
        for (int i = 0; i < 3; ++i)
            bar.mUpdate();
        QTRY_COMPARE(bar.value(), 100);
        QVERIFY(!bar.CreepTimer->isActive());
        bar.mUpdate(); // no stage left
        QCOMPARE(bar.Stage, 4);
        bar.SetStageCount(0); // no stages at all: one stage, no division by zero
        QCOMPARE(bar.StageLimits, (QVector<int>{0, 100}));
        bar.SetProgress(1);
        QCOMPARE(bar.text(), QStringLiteral("1.0%"));
    }

    // With factor 0.8, Receive_2 goes from 10 to 8 points, its child from 15 to 12, and the label
    // that inherits 10 from it to 8. The TopWindow mode spares only Receive_2 itself: the widgets
    // below it are still scaled.
    void font_scaling_data()
    {
        QTest::addColumn<int>("names");
        QTest::addColumn<double>("receivePoints");
        QTest::addColumn<double>("childPoints");
        QTest::addColumn<double>("underReceivePoints");
        QTest::newRow("dialogs scale every widget") << int(FontScaleNames::None) << 8.0 << 12.0 << 8.0;
        QTest::newRow("the top window keeps Receive_2") << int(FontScaleNames::TopWindow) << 10.0 << 12.0 << 8.0;
    }

    void font_scaling()
    {
        QFETCH(int, names);
        QFETCH(double, receivePoints);
        QFETCH(double, childPoints);
        QFETCH(double, underReceivePoints);
        QWidget top;
        top.setFont(QFont("Sans", 20));
        // Widgets that only inherit their size, two levels down.
        auto* panel = new QWidget(&top);
        auto* inherits = new QLabel(panel);
        auto* receive = new QLabel(&top);
        receive->setObjectName("Receive_2");
        receive->setFont(QFont("Sans", 10));
        auto* child = new QLabel(receive);
        child->setFont(QFont("Sans", 15));
        auto* underReceive = new QLabel(receive);
        auto* pixels = new QLabel(&top);
        QFont pixelFont("Sans");
        // A font sized in pixels has no point size to scale, so it has to come out with its 20
        // pixels unchanged.
        pixelFont.setPixelSize(20);
        pixels->setFont(pixelFont);

        ScaleWidgetFonts(&top, 0.8, FontScaleNames(names));
        QCOMPARE(receive->font().pointSizeF(), receivePoints);
        QVERIFY(qAbs(child->font().pointSizeF() - childPoints) < 1e-9);
        QCOMPARE(pixels->font().pixelSize(), 20);
        // Every size is scaled once, however deep the widget and wherever its size comes from.
        QVERIFY(qAbs(top.font().pointSizeF() - 16.0) < 1e-9);
        QVERIFY(qAbs(panel->font().pointSizeF() - 16.0) < 1e-9);
        // This label takes its 20 points from two levels up. If it were scaled again after its
        // parent had already passed on the smaller font, it would end at 12.8 instead of 16.
        QVERIFY(qAbs(inherits->font().pointSizeF() - 16.0) < 1e-9);
        QVERIFY(qAbs(underReceive->font().pointSizeF() - underReceivePoints) < 1e-9);
        // A null widget must be accepted and do nothing; the test passes here simply by returning.
        ScaleWidgetFonts(nullptr, 0.8);
    }

    void top_window_gives_no_apear_font_to_tool_tips()
    {
        QWidget top;
        auto* box = new QLabel(&top);
        box->setObjectName("NoApear");
        box->setFont(QFont("Sans", 20));
        ScaleWidgetFonts(&top, 0.5, FontScaleNames::None);
        // After the first call the box has 20 * 0.5 = 10 points. The tool tip must not have 10
        // yet, or the check at the end would pass without anything having been handed over.
        QVERIFY(QToolTip::font().pointSizeF() != 10.0);
        // Factor 1.0 leaves the box at 10 points, so what the tool tip receives is the size left
        // by the first call.
        ScaleWidgetFonts(&top, 1.0, FontScaleNames::TopWindow);
        QCOMPARE(QToolTip::font().pointSizeF(), 10.0);
    }

    // A hidden widget's sheet waits for its first show; a visible one takes it at once;
    // a later sheet replaces one still waiting; once shown, the sheet is the widget's own.
    void style_sheet_waits_for_the_first_show()
    {
        const QString first = QStringLiteral("QLabel{color: red;}");
        const QString second = QStringLiteral("QLabel{color: blue;}");
        QWidget window;
        auto* notice = new QLabel(&window);
        auto* shown = new QLabel(&window);
        // Hidden explicitly, so that showing the window does not show this label with it, as it
        // does the other one.
        notice->hide();
        StyleSheetOnShow::Apply(notice, first);
        StyleSheetOnShow::Apply(notice, second);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(notice->styleSheet(), QString());

        StyleSheetOnShow::Apply(shown, first);
        QCOMPARE(shown->styleSheet(), first);

        // The first show applies the waiting sheet within the call. It must be the second one,
        // since the later Apply replaced the first.
        notice->show();
        QCOMPARE(notice->styleSheet(), second);
        // A deferred delete is carried out by the event loop, which does not run here, so it is
        // forced. After that no helper object may be left below the label.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(notice->findChildren<StyleSheetOnShow*>().isEmpty());
        // From here the label's sheet belongs to its owner: hiding and showing it again must not
        // bring the old waiting sheet back over the new one.
        notice->setStyleSheet(first);
        notice->hide();
        notice->show();
        QCOMPARE(notice->styleSheet(), first);
    }
};

QTEST_MAIN(WidgetsCustomTest)
#include "tst_widgets_custom.moc"
