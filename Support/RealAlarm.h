// TRealAlarm: counts down to a time of day and then raises OnAlarm once. The
// countdown compares the clock with the moment of the alarm at every step (a
// timer ticks once a second), so a late or missed tick never shifts it; an
// alarm whose time has already passed fires at the next step. The clock can be
// replaced, so that tests step the alarm without waiting.
#pragma once

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <string>

namespace support {

class EAlarmException : public rtl::Exception {
public:
    using rtl::Exception::Exception;
    const char* ClassName() const noexcept override { return "EAlarmException"; }
};

// A QObject for its owner and its timer only: it declares no signals or slots.
class TRealAlarm : public QObject {
public:
    using Orologio = std::function<rtl::TDateTime()>;
    explicit TRealAlarm(QObject* owner = nullptr, Orologio orologio = rtl::Now);

    // "hh.mm.ss". A text of 2 characters gets ".00.00", one of 5 ".00"; a text
    // that is not a time raises EConvertError and changes nothing. Changing the
    // time of an active alarm does not restart its countdown.
    const std::string& AlarmTime() const { return alarmTime_; }
    void SetAlarmTime(const std::string& testo);

    // Activating fixes the moment: today at the alarm time. Deactivating stops.
    bool Active() const { return active_; }
    void SetActive(bool attivo);

    // The time left at the last step (or at activation): hours, minutes, seconds.
    int Ore() const { return static_cast<int>(resto_ / 3600); }
    int Minuti() const { return static_cast<int>(resto_ / 60 % 60); }
    int Secondi() const { return static_cast<int>(resto_ % 60); }

    // The countdown step: the time left is shown ("hh.mm.ss") and, when it is
    // over, OnAlarm is called and the alarm deactivates itself.
    void Passo();

    int Tag = 0;
    std::function<void(TRealAlarm& sender)> OnAlarm;
    // Shows the time left; the window layer binds a label, panel, button or edit box.
    std::function<void(const std::string& tempo)> ShowObject;

private:
    void CalcolaResto();

    Orologio orologio_;
    QTimer timer_;
    std::string alarmTime_ = "00.00.00";
    bool active_ = false;
    rtl::TDateTime momento_ = 0;
    long long resto_ = 0; // whole seconds
};

} // namespace support
