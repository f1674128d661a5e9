// Texts of the SCPI error numbers.
#include "remote/ScpiError.h"

namespace kamre::remote {

const char* errorText(ScpiError e)
{
    switch (e) {
    case ScpiError::None:
        return "No error";
    case ScpiError::CommandError:
        return "Command error";
    case ScpiError::SyntaxError:
        return "Syntax error";
    case ScpiError::ParameterNotAllowed:
        return "Parameter not allowed";
    case ScpiError::MissingParameter:
        return "Missing parameter";
    case ScpiError::UndefinedHeader:
        return "Undefined header";
    case ScpiError::HeaderSuffixOutOfRange:
        return "Header suffix out of range";
    case ScpiError::InvalidSuffix:
        return "Invalid suffix";
    case ScpiError::SuffixNotAllowed:
        return "Suffix not allowed";
    case ScpiError::InvalidBlockData:
        return "Invalid block data";
    case ScpiError::ExecutionError:
        return "Execution error";
    case ScpiError::SettingsConflict:
        return "Settings conflict";
    case ScpiError::DataOutOfRange:
        return "Data out of range";
    case ScpiError::TooMuchData:
        return "Too much data";
    case ScpiError::IllegalParameterValue:
        return "Illegal parameter value";
    case ScpiError::DeviceSpecificError:
        return "Device-specific error";
    case ScpiError::QueueOverflow:
        return "Queue overflow";
    case ScpiError::InputBufferOverrun:
        return "Input buffer overrun";
    case ScpiError::QueryError:
        return "Query error";
    case ScpiError::QueryInterrupted:
        return "Query INTERRUPTED";
    }
    return "Error";
}

QByteArray errorAnswer(ScpiError e)
{
    return QByteArray::number(static_cast<int>(e)) + ",\"" + errorText(e) + '"';
}

} // namespace kamre::remote
