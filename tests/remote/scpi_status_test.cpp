// One client's status: the error queue (order, overflow, the answer texts) and the standard
// event status register with its enable mask and the status byte.
#include "remote/ScpiStatus.h"

#include <gtest/gtest.h>

namespace kamre::remote {
namespace {

TEST(ErrorAnswer, StandardNumbersAndTexts)
{
    const struct {
        ScpiError e;
        const char* answer;
    } cases[] = {
        {ScpiError::None, "0,\"No error\""},
        {ScpiError::CommandError, "-100,\"Command error\""},
        {ScpiError::SyntaxError, "-102,\"Syntax error\""},
        {ScpiError::ParameterNotAllowed, "-108,\"Parameter not allowed\""},
        {ScpiError::MissingParameter, "-109,\"Missing parameter\""},
        {ScpiError::UndefinedHeader, "-113,\"Undefined header\""},
        {ScpiError::HeaderSuffixOutOfRange, "-114,\"Header suffix out of range\""},
        {ScpiError::InvalidSuffix, "-131,\"Invalid suffix\""},
        {ScpiError::SuffixNotAllowed, "-138,\"Suffix not allowed\""},
        {ScpiError::InvalidBlockData, "-161,\"Invalid block data\""},
        {ScpiError::SettingsConflict, "-221,\"Settings conflict\""},
        {ScpiError::DataOutOfRange, "-222,\"Data out of range\""},
        {ScpiError::TooMuchData, "-223,\"Too much data\""},
        {ScpiError::IllegalParameterValue, "-224,\"Illegal parameter value\""},
        {ScpiError::QueueOverflow, "-350,\"Queue overflow\""},
        {ScpiError::InputBufferOverrun, "-363,\"Input buffer overrun\""},
        {ScpiError::QueryInterrupted, "-410,\"Query INTERRUPTED\""},
    };
    for (const auto& c : cases) EXPECT_EQ(errorAnswer(c.e), QByteArray(c.answer)) << c.answer;
}

TEST(ErrorQueueTest, OldestFirstThenNoError)
{
    ErrorQueue q;
    EXPECT_GE(q.capacity(), 10);
    q.push(ScpiError::UndefinedHeader);
    q.push(ScpiError::DataOutOfRange);
    q.push(ScpiError::None); // not an error: not queued
    EXPECT_EQ(q.size(), 2);
    EXPECT_EQ(q.popAnswer(), "-113,\"Undefined header\"");
    EXPECT_EQ(q.popAnswer(), "-222,\"Data out of range\"");
    EXPECT_EQ(q.popAnswer(), "0,\"No error\"");
    EXPECT_EQ(q.popAnswer(), "0,\"No error\"");
}

TEST(ErrorQueueTest, OverflowReplacesTheNewestAndKeepsTheOldest)
{
    ErrorQueue q(10);
    for (int i = 0; i < 9; ++i) q.push(ScpiError::SyntaxError);
    q.push(ScpiError::UndefinedHeader); // the tenth fits
    EXPECT_EQ(q.size(), 10);
    q.push(ScpiError::DataOutOfRange); // the eleventh: the tenth becomes the overflow mark
    q.push(ScpiError::MissingParameter);
    EXPECT_EQ(q.size(), 10);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(q.pop(), ScpiError::SyntaxError) << i;
    EXPECT_EQ(q.pop(), ScpiError::QueueOverflow);
    EXPECT_EQ(q.pop(), ScpiError::None);

    // Once read, there is room again.
    for (int i = 0; i < 10; ++i) q.push(ScpiError::SyntaxError);
    q.push(ScpiError::UndefinedHeader);
    EXPECT_EQ(q.pop(), ScpiError::SyntaxError);
    q.push(ScpiError::MissingParameter);
    for (int i = 0; i < 8; ++i) q.pop();
    EXPECT_EQ(q.pop(), ScpiError::QueueOverflow);
    EXPECT_EQ(q.pop(), ScpiError::MissingParameter);
    EXPECT_TRUE(q.empty());
}

TEST(ClientStatusTest, ErrorsSetTheirEventBits)
{
    const struct {
        ScpiError e;
        std::uint8_t bit;
    } cases[] = {
        {ScpiError::SyntaxError, esr::CommandError},
        {ScpiError::UndefinedHeader, esr::CommandError},
        {ScpiError::DataOutOfRange, esr::ExecutionError},
        {ScpiError::SettingsConflict, esr::ExecutionError},
        {ScpiError::QueueOverflow, esr::DeviceError},
        {ScpiError::InputBufferOverrun, esr::DeviceError},
        {ScpiError::QueryInterrupted, esr::QueryError},
    };
    for (const auto& c : cases) {
        ClientStatus s;
        s.reportError(c.e);
        EXPECT_EQ(s.readEventRegister(), c.bit) << static_cast<int>(c.e);
        EXPECT_EQ(s.readEventRegister(), 0) << "reading clears";
        EXPECT_EQ(s.errors().pop(), c.e);
    }
}

TEST(ClientStatusTest, StatusByteSummarisesQueueMessageAndEnabledEvents)
{
    ClientStatus s;
    EXPECT_EQ(s.statusByte(false), 0);
    EXPECT_EQ(s.statusByte(true), stb::MessageAvailable | stb::MasterSummary);

    s.reportError(ScpiError::DataOutOfRange);
    EXPECT_EQ(s.statusByte(false), stb::ErrorQueueNotEmpty | stb::MasterSummary);
    s.setEventEnable(esr::CommandError); // the event that happened is not enabled
    EXPECT_EQ(s.statusByte(false), stb::ErrorQueueNotEmpty | stb::MasterSummary);
    s.setEventEnable(esr::ExecutionError | esr::CommandError);
    EXPECT_EQ(s.eventEnable(), esr::ExecutionError | esr::CommandError);
    EXPECT_EQ(s.statusByte(false), stb::ErrorQueueNotEmpty | stb::EventStatus | stb::MasterSummary);
    EXPECT_EQ(s.statusByte(false), s.statusByte(false)) << "reading the status byte clears nothing";

    s.errors().pop();
    EXPECT_EQ(s.statusByte(false), stb::EventStatus | stb::MasterSummary);
    s.readEventRegister();
    EXPECT_EQ(s.statusByte(false), 0);

    s.setOperationComplete();
    EXPECT_EQ(s.eventRegister(), esr::OperationComplete);
}

TEST(ClientStatusTest, ClearEmptiesQueueAndEventsNotTheMask)
{
    ClientStatus s;
    s.setEventEnable(0xFF);
    s.reportError(ScpiError::SyntaxError);
    s.setOperationComplete();
    s.clear();
    EXPECT_TRUE(s.errors().empty());
    EXPECT_EQ(s.eventRegister(), 0);
    EXPECT_EQ(s.eventEnable(), 0xFF);
    EXPECT_EQ(s.statusByte(false), 0);
}

} // namespace
} // namespace kamre::remote
