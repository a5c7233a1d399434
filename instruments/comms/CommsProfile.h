#pragma once
// The profile sections "comms" and "network": every key with its default, and the look-ups that
// the network ports share. Key names match without regard to letter case.
//
//  section   key            default        meaning
//  comms     port           ""             instrument serial port settings text ("2,9600,E,7,1")
//  comms     comgps         ""             GPS serial port settings text
//  comms     laser          ""             laser serial port settings text
//  comms     obPort         ""             two-boat telemetry serial port settings text
//  comms     comnettype     2              instrument port: 0 server, 1 client, 2 direct serial
//  comms     comgpsmode     2              GPS port: 0 server, 1 client, 2 direct, 3 GPS on the
//                                          instrument system (stored as an empty value)
//  comms     lasermode      2              laser port: 0 server, 1 client, 2 direct
//  comms     obMode         2              telemetry: 0 relay, 1 receive re-broadcast, 2 direct
//  comms     obConType      1              telemetry link: 0 serial, other multicast
//  comms     servername     "192.168.1.10" server of a TCP client
//  comms     fullserver     1              a server also accepts TCP clients
//  comms     TCPTimeout     60             seconds (the server's keep-alive reads 120)
//  comms     Boat           "A"            this boat's letter; only B or b make it boat B
//  comms     verbose        0              non-zero: detailed network error boxes
//  comms     DetectLocalIP  1              find the local address automatically
//  network   svrudpport     5602           UDP port of the instrument broadcast (TCP: + 1)
//  network   BoatAGrp       "234.1.1.1"    multicast group of boat A
//  network   BoatBGrp       "234.1.1.2"    multicast group of boat B
//  network   BoatBObTx      5601 / 5600    telemetry send port on boat B / boat A
//  network   BoatBObRx      5600 / 5601    telemetry receive port on boat B / boat A
//  network   BoatToBoatGrp  "234.1.2.1"    multicast group between the boats
//  network   obLocalPort    5606           telemetry re-broadcast port
//  network   <key>udpport   5605 comgps, 5604 laser, 5607 other device keys
//  network   LastLocalIP    "0"            the local address chosen last ("0": none)
//  network   AllowedPeers   ""             client addresses a server serves (empty: any)
//  network   Greeting       "VLT1"         the 4-byte greeting of the TCP connection

#include <string>
#include <string_view>

inline constexpr const char* kCommsSection = "comms";
inline constexpr const char* kNetworkSection = "network";

// Device keys: the "comms" key of each serial port's settings text.
inline constexpr const char* kKeyPort = "port";
inline constexpr const char* kKeyGps = "comgps";
inline constexpr const char* kKeyLaser = "laser";
inline constexpr const char* kKeyBoatLink = "obPort";

inline constexpr int kDefaultNetType = 2;
inline constexpr int kDefaultDeviceMode = 2;
inline constexpr int kGpsOnInstruments = 3;
inline constexpr int kDefaultObMode = 2;
inline constexpr int kDefaultObConType = 1;
inline constexpr const char* kDefaultServerName = "192.168.1.10";
inline constexpr int kDefaultFullServer = 1;
inline constexpr int kDefaultTcpTimeoutS = 60;
inline constexpr int kDefaultServerKeepAliveS = 120;
inline constexpr int kMinTcpTimeoutS = 5;
inline constexpr int kMaxTcpTimeoutS = 600;
inline constexpr int kDefaultVerbose = 0;
inline constexpr int kDefaultDetectLocalIp = 1;
inline constexpr int kDefaultSvrUdpPort = 5602;
inline constexpr const char* kDefaultBoatAGroup = "234.1.1.1";
inline constexpr const char* kDefaultBoatBGroup = "234.1.1.2";
inline constexpr const char* kDefaultBoatToBoatGroup = "234.1.2.1";
inline constexpr int kDefaultObLocalPort = 5606;
inline constexpr const char* kDefaultLastLocalIp = "0";

// "comms" readers and writers.
std::string PortSettingsText(std::string_view deviceKey);   ///< "comms"/<key>, default ""
bool WritePortSettingsText(std::string_view deviceKey, const std::string& text);
int CommNetType();                                           ///< comnettype
bool WriteCommNetType(int type);
/// "comms"/<key>"mode" (comgpsmode, lasermode); an empty value (the GPS on the instrument
/// system) reads as kGpsOnInstruments.
int DeviceMode(std::string_view deviceKey);
/// Writes comgpsmode; kGpsOnInstruments is stored as an empty value with comgps emptied too.
bool WriteGpsMode(int mode);
int BoatLinkMode();                                          ///< obMode
/// True when the profile sets up two-boat telemetry: a radio's settings in "obPort", or a
/// telemetry mode chosen in "obMode". Without either the link gets no port and joins nothing.
bool TelemetryConfigured();
int BoatLinkConnectionType();                                ///< obConType
std::string ServerName();                                    ///< servername
bool WriteServerName(const std::string& name);
int FullServer();                                            ///< fullserver
bool WriteFullServer(int on);
/// TCPTimeout in seconds; def is 60 for most readers and 120 for the server's keep-alive.
int TcpTimeoutSeconds(int def = kDefaultTcpTimeoutS);
/// Writes TCPTimeout, limited to 5 to 600 seconds.
bool WriteTcpTimeoutSeconds(int seconds);
bool IsBoatB();                                              ///< Boat is "B" or "b"
int Verbose();                                               ///< verbose
int DetectLocalIp();                                         ///< DetectLocalIP

// "network" readers and writers.
int ServerUdpPort();                                         ///< svrudpport
inline int ServerTcpPort() { return ServerUdpPort() + 1; }
/// The multicast group of this boat: BoatBGrp on boat B, else BoatAGrp.
std::string GetBoatGroup();
/// The boat-to-boat telemetry ports: BoatBObTx (send) and BoatBObRx (receive) on both boats,
/// with defaults swapped so that one boat sends where the other listens.
void GetBoatLinkPorts(int& sendPort, int& receivePort);
std::string BoatToBoatGroup();                               ///< BoatToBoatGrp
int BoatLinkLocalPort();                                     ///< obLocalPort
/// network/<key>"udpport", default DeviceDefaultUdpPort(key).
int DeviceUdpPort(std::string_view deviceKey);
/// 5604 for "laser", 5605 for "comgps", 5607 for any other key.
int DeviceDefaultUdpPort(std::string_view deviceKey);
/// network/AllowedPeers: the client addresses a server serves (comma or space separated; empty:
/// any).
std::string AllowedPeers();
std::string LastLocalIp();                                   ///< LastLocalIP
bool WriteLastLocalIp(const std::string& address);

/// The process-wide link settings, written by whichever TCP transport opened last.
struct LinkSettings {
    std::string boatGroup;
    int serverUdpPort = kDefaultSvrUdpPort;
    std::string serverAddress;
    int verbose = kDefaultVerbose;
    std::string localAddress = kDefaultLastLocalIp;
    int localAddressState = 0; ///< 0 not resolved yet
    /// Fills the fields from the profile.
    void LoadFromProfile();
};
