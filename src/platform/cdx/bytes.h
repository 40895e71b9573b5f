#pragma once
#include <QtGlobal>

// Integers in page bytes: headers and leaves are little-endian, the record numbers and
// child pointers of interior nodes and the change counter big-endian.
namespace hl::cdx::bytes {

inline void put16(char* p, quint16 v) {
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8);
}
inline void put32(char* p, quint32 v) {
    for (int i = 0; i < 4; ++i) p[i] = char((v >> (8 * i)) & 0xFF);
}
inline void put32be(char* p, quint32 v) {
    for (int i = 0; i < 4; ++i) p[i] = char((v >> (24 - 8 * i)) & 0xFF);
}
inline quint16 get16(const char* p) { return quint16(uchar(p[0]) | (uchar(p[1]) << 8)); }
inline quint32 get32(const char* p) {
    return quint32(uchar(p[0])) | (quint32(uchar(p[1])) << 8) | (quint32(uchar(p[2])) << 16) |
           (quint32(uchar(p[3])) << 24);
}
inline quint32 get32be(const char* p) {
    return (quint32(uchar(p[0])) << 24) | (quint32(uchar(p[1])) << 16) | (quint32(uchar(p[2])) << 8) |
           quint32(uchar(p[3]));
}

} // namespace hl::cdx::bytes
