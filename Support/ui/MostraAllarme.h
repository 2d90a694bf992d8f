// Binds a control to a reminder alarm's time left: the caption of a label,
// panel or button, or the text of an edit box. Any other control makes each
// countdown step raise EAlarmException "Unlisted ShowObject".
#pragma once

class QWidget;

namespace support {

class TRealAlarm;

// A null control removes the display.
void ImpostaShowObject(TRealAlarm& allarme, QWidget* controllo);

} // namespace support
