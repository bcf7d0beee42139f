// The settings window's controls, where the layout tables put them (pixels
// within their group), and the live values they hold.
#include "settings/settings_window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include <QEvent>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <type_traits>
#include <vector>

#include "core/password_mask.h"
#include "desktop/japanese_font.h"
#include "settings/file_name_edit.h"
#include "settings/settings_window_texts.h"

namespace {

// The window is laid out when it is first shown: measuring its
// captions loads the Japanese font, which an agent whose settings window
// stays hidden all day never needs. While the controls are made, every
// placement is kept here; later ones happen at once.
std::vector<std::function<void()>>* pendingPlacements = nullptr;

template <typename W> void placeNow(W* widget, int x, int y, int w, int h)
{
    if (w < 0) {
        widget->adjustSize();
        widget->move(x, y);
    } else {
        // A caption drawn wider than the original font would be cut: let a
        // check box or radio button grow to the right, within its parent.
        if constexpr (std::is_base_of_v<
                          QAbstractButton,
                          W> && !std::is_base_of_v<QToolButton, W> && !std::is_base_of_v<QPushButton, W>) {
            if (QWidget* parent = widget->parentWidget())
                w = std::clamp(widget->sizeHint().width(), w, std::max(w, parent->width() - x - 2));
        }
        widget->setGeometry(x, y, w, h);
    }
}

template <typename W> W* place(W* widget, int x, int y, int w = -1, int h = -1)
{
    if (w >= 0 && h >= 0)
        widget->setGeometry(x, y, w, h); // the frame is right at once; only a caption may widen it
    if (pendingPlacements) {
        pendingPlacements->push_back([widget = QPointer<W>(widget), x, y, w, h] {
            if (widget)
                placeNow(widget.data(), x, y, w, h);
        });
    } else {
        placeNow(widget, x, y, w, h);
    }
    return widget;
}

// A group box measures its title as soon as it has one: the title waits too.
QGroupBox* group(QWidget* window, const QString& title, int x, int y, int w, int h)
{
    auto* box = new QGroupBox(window);
    box->setGeometry(x, y, w, h);
    pendingPlacements->push_back([box = QPointer<QGroupBox>(box), title] {
        if (box)
            box->setTitle(title);
    });
    return box;
}

// Runs the kept placements the first time the window is shown, before it is
// first drawn. (Not on its first polish: Qt polishes a hidden window too, as
// soon as the event loop runs.)
class LayOutWhenShown final : public QObject {
public:
    LayOutWhenShown(QWidget* window, std::vector<std::function<void()>> steps) :
        QObject(window),
        steps_(std::move(steps))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            watched->removeEventFilter(this);
            for (const auto& step : std::exchange(steps_, {}))
                step();
            deleteLater();
        }
        return false;
    }

private:
    std::vector<std::function<void()>> steps_;
};

QLabel* label(QWidget* parent, const QString& text, int x, int y)
{
    return place(new QLabel(text, parent), x, y);
}

QSpinBox* spin(QWidget* parent, int min, int max, int value, const QString& hint)
{
    auto* box = new QSpinBox(parent);
    box->setRange(min, max);
    box->setValue(value);
    box->setToolTip(hint);
    return box;
}

} // namespace

static QFont SettingsWindowFont()
{
    return JapaneseWindowFont(12);
}

void SettingsControls::create(QWidget* window)
{
    using namespace SettingsWindowTexts;
    window->setFixedSize(345, 456);
    window->setBackgroundRole(QPalette::Button);
    window->setAutoFillBackground(true);

    // The Japanese font itself comes with the layout: a line edit lays out
    // its (empty) text as soon as it is made, in the window's font.
    std::vector<std::function<void()>> placements{[window = QPointer<QWidget>(window)] {
        if (window)
            window->setFont(SettingsWindowFont());
    }};
    pendingPlacements = &placements;
    ConnectionGroup = group(window, ConnectionCaption, 12, 9, 322, 97);
    QWidget* g = ConnectionGroup;
    label(g, QStringLiteral("URL"), 42, 21);
    URLEdit = place(new QLineEdit(g), 72, 18, 235, 20);
    URLEdit->setObjectName(QStringLiteral("URLEdit"));
    URLEdit->setToolTip(UrlHint);
    label(g, UserLabel, 18, 45);
    UsrEdit = place(new QLineEdit(g), 72, 42, 142, 20);
    UsrEdit->setObjectName(QStringLiteral("UsrEdit"));
    UsrEdit->setToolTip(UserHint);
    label(g, PasswordLabel, 12, 69);
    PwdEdit = place(new QLineEdit(g), 72, 66, 142, 20);
    PwdEdit->setObjectName(QStringLiteral("PwdEdit"));
    PwdEdit->setEchoMode(QLineEdit::Password);
    PwdEdit->setStyleSheet(PasswordMaskStyleSheet());
    AuthUserBtn = place(new QToolButton(g), 222, 42, 85, 22);
    AuthUserBtn->setObjectName(QStringLiteral("AuthUserBtn"));
    AuthUserBtn->setText(AuthUserCaption);
    AuthUserBtn->setToolTip(AuthUserHint);
    AuthUserBtn->setAutoRaise(true);
    AuthUserBtn->hide();
    SpeedButton1 = place(new QToolButton(g), 222, 66, 85, 22);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(LoginTestCaption);
    SpeedButton1->setToolTip(LoginTestHint);
    SpeedButton1->setAutoRaise(true);

    BehaviourGroup = group(window, BehaviourCaption, 12, 111, 322, 304);
    g = BehaviourGroup;
    AutoLogin = place(new QCheckBox(AutoLoginCaption, g), 9, 21, 211, 19);
    AutoLogin->setObjectName(QStringLiteral("AutoLogin"));
    TimerEnabler = place(new QCheckBox(TimerEnablerCaption, g), 9, 48, 217, 22);
    TimerEnabler->setObjectName(QStringLiteral("TimerEnabler"));
    TimerEnabler->setToolTip(TimerEnablerHint);
    TimerSpin = place(spin(g, 3, 180, 10, TimerSpinHint), 27, 75, 61, 21);
    TimerSpin->setObjectName(QStringLiteral("TimerSpin"));
    TimerSpin->setEnabled(false);
    label(g, TimerSpinLabel, 93, 78);
    Pop3Checker = place(new QCheckBox(Pop3Caption, g), 189, 72, 124, 22);
    Pop3Checker->setObjectName(QStringLiteral("Pop3Checker"));
    Pop3Checker->setToolTip(Pop3Hint);
    SoundEnabler = place(new QCheckBox(SoundEnablerCaption, g), 9, 108, 292, 22);
    SoundEnabler->setObjectName(QStringLiteral("SoundEnabler"));
    SoundEnabler->setToolTip(SoundEnablerHint);

    SoundPanel = place(new QWidget(g), 6, 129, 310, 100);
    SoundPanel->setObjectName(QStringLiteral("SoundPanel"));
    QWidget* p = SoundPanel;
    PatternSound = place(new QRadioButton(PatternSoundCaption, p), 9, 9, 91, 19);
    PatternSound->setObjectName(QStringLiteral("PatternSound"));
    PatternSound->setChecked(true);
    BeepList = place(new QComboBox(p), 105, 8, 202, 20);
    BeepList->setObjectName(QStringLiteral("BeepList"));
    BeepList->addItems(BeepNames);
    BeepList->setEditable(false);
    BeepList->setToolTip(BeepListHint);
    FileSound = place(new QRadioButton(FileSoundCaption, p), 9, 39, 94, 19);
    FileSound->setObjectName(QStringLiteral("FileSound"));
    SoundFileName = place(new FileNameEdit(p), 105, 39, 202, 22);
    SoundFileName->setObjectName(QStringLiteral("SoundFileName"));
    SoundFileName->setToolTip(SoundFileHint);
    SoundFileName->dialogTitle = SoundFileDialogTitle;
    SoundFileName->filter = SoundFileFilter;
    label(p, SoundTimeLabel, 48, 72);
    SoundTimerSpin = place(spin(p, 1, 60, 5, SoundTimerHint), 105, 69, 61, 21);
    SoundTimerSpin->setObjectName(QStringLiteral("SoundTimerSpin"));
    SoundTimerSpin->setEnabled(false);
    label(p, SecondsLabel, 171, 72);
    SpeedButton2 = place(new QToolButton(p), 222, 69, 82, 22);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(SoundTestCaption);
    SpeedButton2->setToolTip(SoundTestHint);
    SpeedButton2->setAutoRaise(true);

    SchedChk = place(new QCheckBox(SchedCaption, g), 9, 231, 103, 25);
    SchedChk->setObjectName(QStringLiteral("SchedChk"));
    SchedChk->setToolTip(SchedHint);
    HourEdit = place(new QLineEdit(g), 114, 234, 30, 20);
    HourEdit->setObjectName(QStringLiteral("HourEdit"));
    HourEdit->setInputMask(QStringLiteral("90;_"));
    label(g, HoursLabel, 150, 237);
    MinuteEdit = place(new QLineEdit(g), 186, 234, 30, 20);
    MinuteEdit->setObjectName(QStringLiteral("MinuteEdit"));
    MinuteEdit->setInputMask(QStringLiteral("90;_"));
    label(g, MinutesLabel, 222, 237);
    IdleCheck = new QCheckBox(IdleCaption, g);
    placements.push_back([idle = QPointer<QCheckBox>(IdleCheck)] {
        if (!idle)
            return;
        // The longest caption: the Linux gothic is a little wider than the
        // original font, so it is set half a pixel tighter to stay whole.
        QFont tighter = idle->font();
        tighter.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
        idle->setFont(tighter);
    });
    place(IdleCheck, 9, 264, 289, 31);
    IdleCheck->setObjectName(QStringLiteral("IdleCheck"));
    IdleCheck->setToolTip(IdleHint);
    IdleMinute = place(spin(g, 5, 180, 10, IdleMinuteHint), 30, 270, 64, 21);
    IdleMinute->setObjectName(QStringLiteral("IdleMinute"));
    // Leaving the field with a number out of range puts the nearest limit in.
    IdleMinute->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);

    LoginButton = place(new QPushButton(LoginCaption, window), 12, 423, 94, 25);
    LoginButton->setObjectName(QStringLiteral("LoginButton"));
    LoginButton->setToolTip(LoginHint);
    SaveButton = place(new QPushButton(SaveCaption, window), 126, 423, 94, 25);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setToolTip(SaveHint);
    CancelButton = place(new QPushButton(CancelCaption, window), 240, 423, 94, 25);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setToolTip(CancelHint);

    // Text fields take plain characters: no input method composition.
    for (QLineEdit* field : {URLEdit, UsrEdit, PwdEdit, HourEdit, MinuteEdit, SoundFileName->edit()})
        field->setAttribute(Qt::WA_InputMethodEnabled, false);

    pendingPlacements = nullptr;
    new LayOutWhenShown(window, std::move(placements));
}

void SettingsControls::show(AgentSettings s)
{
    URLEdit->setText(s.portalUrl);
    UsrEdit->setText(s.userName);
    PwdEdit->setText(s.password);
    AutoLogin->setChecked(s.autoLogin);
    TimerEnabler->setChecked(s.autoCheck);
    Pop3Checker->setChecked(s.checkPop3);
    TimerSpin->setValue(s.pollingMinutes);
    SoundEnabler->setChecked(s.alarmEnabled);
    PatternSound->setChecked(s.patternAlarm);
    FileSound->setChecked(!s.patternAlarm);
    BeepList->setCurrentIndex(s.beepIndex);
    SoundFileName->setFileName(s.alarmSoundFile);
    SoundTimerSpin->setValue(s.alarmSeconds);
    SchedChk->setChecked(s.scheduleNotices);
    HourEdit->setText(s.scheduleLeadHours);
    MinuteEdit->setText(s.scheduleLeadMinutes);
    IdleCheck->setChecked(s.idleCheck);
    IdleMinute->setValue(s.idleMinutes);
}

AgentSettings SettingsControls::edited() const
{
    AgentSettings s;
    s.portalUrl = URLEdit->text();
    s.userName = UsrEdit->text();
    s.password = PwdEdit->text();
    s.autoLogin = AutoLogin->isChecked();
    s.autoCheck = TimerEnabler->isChecked();
    s.pollingMinutes = TimerSpin->value();
    s.checkPop3 = Pop3Checker->isChecked();
    s.alarmEnabled = SoundEnabler->isChecked();
    s.patternAlarm = PatternSound->isChecked();
    s.beepIndex = BeepList->currentIndex();
    s.alarmSoundFile = SoundFileName->fileName();
    s.alarmSeconds = SoundTimerSpin->value();
    s.scheduleNotices = SchedChk->isChecked();
    s.scheduleLeadHours = HourEdit->text();
    s.scheduleLeadMinutes = MinuteEdit->text();
    s.idleCheck = IdleCheck->isChecked();
    s.idleMinutes = IdleMinute->value();
    bool ok = false;
    const int typed = IdleMinute->text().trimmed().toInt(&ok);
    s.idleMinutesAsTyped = ok ? typed : 5;
    return s;
}

void SettingsControls::onEdited(QObject* context, const std::function<void()>& handBack)
{
    for (QLineEdit* field : {URLEdit, UsrEdit, PwdEdit, HourEdit, MinuteEdit})
        QObject::connect(field, &QLineEdit::textChanged, context, handBack);
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             AutoLogin, TimerEnabler, Pop3Checker, SoundEnabler, PatternSound, FileSound, SchedChk, IdleCheck})
        QObject::connect(button, &QAbstractButton::toggled, context, handBack);
    // The spin boxes' text: a new value, and a number still being typed.
    for (QSpinBox* box : {TimerSpin, SoundTimerSpin, IdleMinute}) {
        QObject::connect(box, &QSpinBox::textChanged, context, handBack);
        QObject::connect(box, &QSpinBox::valueChanged, context, handBack);
        QObject::connect(box->findChild<QLineEdit*>(), &QLineEdit::textEdited, context, handBack);
    }
    QObject::connect(BeepList, &QComboBox::currentIndexChanged, context, handBack);
    QObject::connect(SoundFileName, &FileNameEdit::fileNameChanged, context, handBack);
}

void SettingsControls::enablePollingFields(bool on)
{
    if (!TimerSpin)
        return;
    TimerSpin->setEnabled(on);
    Pop3Checker->setEnabled(on);
}

void SettingsControls::enableSoundFields(bool on)
{
    if (!SoundPanel)
        return;
    // The choice between pattern and file enables nothing: both stay usable
    // while the alarm is on.
    for (QWidget* control : SoundPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        control->setEnabled(on);
}

void SettingsControls::enableIdleMinutes(bool on)
{
    if (!IdleMinute)
        return;
    IdleMinute->setEnabled(on);
}
