// Finding, opening and initialising the instrument among the attached USB devices.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace kamre {

class DeviceLink;

// The list of attached devices as the user sees it (the main window's cmbDevice): one entry
// per device in the library's index order, entry position = device index.
class DeviceList {
public:
    virtual ~DeviceList() = default;
    virtual void clear() = 0;
    virtual void addItem(const QString& text) = 0;
    virtual int count() const = 0;
    virtual QString itemText(int index) const = 0;
    virtual int currentIndex() const = 0; // -1: no selection
    virtual void setCurrentIndex(int index) = 0;
    virtual void setEnabled(bool enabled) = 0;
};

// A DeviceList without a window.
class PlainDeviceList : public DeviceList {
public:
    void clear() override
    {
        m_items.clear();
        m_current = -1;
    }
    void addItem(const QString& text) override { m_items << text; }
    int count() const override { return int(m_items.size()); }
    QString itemText(int index) const override { return m_items.value(index); }
    int currentIndex() const override { return m_current; }
    void setCurrentIndex(int index) override { m_current = index; }
    void setEnabled(bool enabled) override { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

private:
    QStringList m_items;
    int m_current = -1;
    bool m_enabled = true;
};

class DeviceConnection {
public:
    // showMainWindow makes the main window loaded and visible (first step of initialisation).
    DeviceConnection(DeviceLink& link, DeviceList& list, std::function<void()> showMainWindow);

    // The window's first activation: discovery, selection, opening and initialisation. Sets
    // scopeState to "Idle". Ends the program on the fatal failures.
    void connectDevice(QString& scopeState);
    bool findDevices();
    void openDevice();
    void inicijalizacija();

    // The identifying text in a 257-byte buffer: bytes up to the first zero, at most 256,
    // each byte the character of that code (Latin-1).
    static QString byteString(const std::uint8_t* buffer);

private:
    DeviceLink& m_link;
    DeviceList& m_list;
    std::function<void()> m_showMainWindow;
};

} // namespace kamre
