// The SCPI error numbers the remote control reports and their standard texts.
#pragma once

#include <QByteArray>

namespace kamre::remote {

// Standard SCPI error numbers (negative) and 0 for "no error".
enum class ScpiError : int {
    None = 0,
    CommandError = -100,
    SyntaxError = -102,
    ParameterNotAllowed = -108,
    MissingParameter = -109,
    UndefinedHeader = -113,
    HeaderSuffixOutOfRange = -114,
    InvalidSuffix = -131,
    SuffixNotAllowed = -138,
    InvalidBlockData = -161,
    ExecutionError = -200,
    SettingsConflict = -221,
    DataOutOfRange = -222,
    TooMuchData = -223,
    IllegalParameterValue = -224,
    DeviceSpecificError = -300,
    QueueOverflow = -350,
    InputBufferOverrun = -363,
    QueryError = -400,
    QueryInterrupted = -410,
};

// The standard text of an error ("No error", "Undefined header", ...); "Error" for a number
// this program does not use.
const char* errorText(ScpiError e);

// The answer to :SYSTem:ERRor? for one entry: `<number>,"<text>"`, without the newline.
QByteArray errorAnswer(ScpiError e);

} // namespace kamre::remote
