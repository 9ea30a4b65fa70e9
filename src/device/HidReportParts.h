#pragma once

// Pieces of the report dispatch shared by its source files.

#include "device/DeviceAllInfo.h"

#include <QByteArray>
#include <QString>

namespace hidreport {

// A byte array of the library with its length: a byte at or beyond the length, or of a
// null array, reads as 0.
class ReportBytes {
public:
    ReportBytes(const unsigned char* data, int length)
        : m_data(data)
        , m_length(data ? length : 0)
    {
    }
    unsigned char at(int index) const { return index >= 0 && index < m_length ? m_data[index] : 0; }
    int length() const { return m_length; }
    const unsigned char* data() const { return m_data; }
    // The bytes, zero-padded to at least `size` bytes, for decoders that take no length.
    QByteArray padded(int size) const;

private:
    const unsigned char* m_data;
    int m_length;
};

// The handlers work on one copy of the selected device (SelectedDeviceSnapshot): the
// record belongs to the GUI thread.
// The device's path as 8-bit text, for the library's finder calls.
QByteArray PathOf(const DeviceAllInfo& device);

void HandleFlashData(const ReportBytes& header, const ReportBytes& payload);
void HandleReconnect();

} // namespace hidreport
