/*
 * Reads and writes the comms and network profile keys, each with its default, so that the ports
 * and the setup wizard share one set of look-ups. Each reader goes back to the profile on every
 * call. LinkSettings instead copies a few of these values into a struct at one moment.
 */
#include "CommsProfile.h"

#include <algorithm>

#include "Profile.h"

namespace {
// Makes an owned string from a key view for the profile calls and for joining key and suffix.
std::string S(std::string_view v) { return std::string(v); }
}  // namespace

std::string PortSettingsText(std::string_view key) {
    return GetProfileString(kCommsSection, S(key), "");
}
bool WritePortSettingsText(std::string_view key, const std::string& text) {
    return WriteProfileString(kCommsSection, S(key), text);
}
int CommNetType() { return GetProfileInt(kCommsSection, "comnettype", kDefaultNetType); }
bool WriteCommNetType(int type) { return WriteProfileInt(kCommsSection, "comnettype", type); }

int DeviceMode(std::string_view key) {
    const std::string name = S(key) + "mode";
    // The one-character default tells a missing key from one stored empty. A missing key returns
    // the default, and the number is then read with default 2. An empty value means the GPS is on
    // the instruments, which is 3.
    const std::string text = GetProfileString(kCommsSection, name, "\x01");
    if (text.empty()) return kGpsOnInstruments;
    return GetProfileInt(kCommsSection, name, kDefaultDeviceMode);
}
bool WriteGpsMode(int mode) {
    // Mode 3 empties comgpsmode and then comgps; if the first write fails, the second is not
    // tried.
    if (mode == kGpsOnInstruments)
        return WriteProfileString(kCommsSection, "comgpsmode", "") &&
               WriteProfileString(kCommsSection, kKeyGps, "");
    return WriteProfileInt(kCommsSection, "comgpsmode", mode);
}
int BoatLinkMode() { return GetProfileInt(kCommsSection, "obMode", kDefaultObMode); }
int BoatLinkConnectionType() {
    return GetProfileInt(kCommsSection, "obConType", kDefaultObConType);
}
std::string ServerName() { return GetProfileString(kCommsSection, "servername", kDefaultServerName); }
bool WriteServerName(const std::string& name) {
    return WriteProfileString(kCommsSection, "servername", name);
}
int FullServer() { return GetProfileInt(kCommsSection, "fullserver", kDefaultFullServer); }
bool WriteFullServer(int on) { return WriteProfileInt(kCommsSection, "fullserver", on); }
int TcpTimeoutSeconds(int def) { return GetProfileInt(kCommsSection, "TCPTimeout", def); }
bool WriteTcpTimeoutSeconds(int seconds) {
    // Out-of-range values are stored at the nearest limit: 2 becomes 5 and 900 becomes 600.
    return WriteProfileInt(kCommsSection, "TCPTimeout",
                           std::clamp(seconds, kMinTcpTimeoutS, kMaxTcpTimeoutS));
}
bool IsBoatB() {
    const std::string boat = GetProfileString(kCommsSection, "Boat", "A");
    // Any other value, or a missing key, means boat A.
    return boat == "B" || boat == "b";
}
int Verbose() { return GetProfileInt(kCommsSection, "verbose", kDefaultVerbose); }
int DetectLocalIp() { return GetProfileInt(kCommsSection, "DetectLocalIP", kDefaultDetectLocalIp); }

int ServerUdpPort() { return GetProfileInt(kNetworkSection, "svrudpport", kDefaultSvrUdpPort); }
std::string GetBoatGroup() {
    return IsBoatB() ? GetProfileString(kNetworkSection, "BoatBGrp", kDefaultBoatBGroup)
                     : GetProfileString(kNetworkSection, "BoatAGrp", kDefaultBoatAGroup);
}
void GetBoatLinkPorts(int& sendPort, int& receivePort) {
    const bool b = IsBoatB();
    // Both boats read the same two keys and only the defaults swap. Boat A sends on 5600 and
    // listens on 5601, and boat B does the reverse; values set explicitly apply unchanged on
    // whichever boat reads them.
    sendPort = GetProfileInt(kNetworkSection, "BoatBObTx", b ? 5601 : 5600);
    receivePort = GetProfileInt(kNetworkSection, "BoatBObRx", b ? 5600 : 5601);
}
std::string BoatToBoatGroup() {
    return GetProfileString(kNetworkSection, "BoatToBoatGrp", kDefaultBoatToBoatGroup);
}
int BoatLinkLocalPort() {
    return GetProfileInt(kNetworkSection, "obLocalPort", kDefaultObLocalPort);
}
int DeviceDefaultUdpPort(std::string_view key) {
    if (key == "laser") return 5604;
    if (key == "comgps") return 5605;
    return 5607;
}
int DeviceUdpPort(std::string_view key) {
    // For example, "laser" reads network/laserudpport and falls back to 5604.
    return GetProfileInt(kNetworkSection, S(key) + "udpport", DeviceDefaultUdpPort(key));
}
std::string LastLocalIp() {
    return GetProfileString(kNetworkSection, "LastLocalIP", kDefaultLastLocalIp);
}
bool WriteLastLocalIp(const std::string& address) {
    return WriteProfileString(kNetworkSection, "LastLocalIP", address);
}

void LinkSettings::LoadFromProfile() {
    boatGroup = GetBoatGroup();
    serverUdpPort = ServerUdpPort();
    serverAddress = ServerName();
    verbose = Verbose();
    localAddress = LastLocalIp();
    // Marks the local address as not yet resolved, discarding any earlier resolution.
    localAddressState = 0;
}

std::string AllowedPeers() { return GetProfileString(kNetworkSection, "AllowedPeers", ""); }

bool TelemetryConfigured() {
    // A present obMode key counts even when its value is empty, since only the default's own text
    // is rejected.
    return !PortSettingsText(kKeyBoatLink).empty() ||
           GetProfileString(kCommsSection, "obMode", "\x01") != "\x01";
}
