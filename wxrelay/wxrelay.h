/* wxrelay: weather files from the weather-file service.
 *
 * A caller starts a batch, schedules each wanted file with the folder it belongs in, gives the
 * batch's totals, runs the transfer dialog, and then collects the delivered files one by one:
 *
 *   cvn_InitConnection(agent);
 *   cvn_ScheduleFile("/grib/gfs.grb.bz2", "/home/nav/Zelor/data", "bz2", "2.50");  (each file)
 *   cvn_Totals(compressedKb, uncompressedKb, price);
 *   if (cvn_GetFiles() == 1)
 *       while (cvn_DownloadedFiles(remote, destination)) ...;
 *
 * Every text argument is copied by the library; a null pointer counts as an empty text. Out
 * buffers belong to the caller. The functions are called on the caller's user-interface thread
 * (the library shows its dialogs there), with a Qt application running.
 */
#ifndef VELTRANE_WXRELAY_H
#define VELTRANE_WXRELAY_H

#include <stdint.h>

#if defined(__GNUC__)
#define WXRELAY_EXPORT __attribute__((visibility("default")))
#else
#define WXRELAY_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Size of the out buffers of cvn_DownloadedFiles. */
#define CVN_PATH_BUFFER 512

/* Starts a batch: an empty schedule, all totals 0; the agent text is stored with the settings. */
WXRELAY_EXPORT void cvn_InitConnection(const char* agent);
/* Schedules one file: remotePath as the service names it, the local folder it is delivered
 * into (the user is asked to create a missing one; No schedules nothing), the compression text
 * and the price text sent with the request. */
WXRELAY_EXPORT void cvn_ScheduleFile(const char* remotePath, const char* localFolder,
                                     const char* compression, const char* priceText);
/* The batch's approximate sizes (kilobytes) and price, for the transfer dialog. */
WXRELAY_EXPORT void cvn_Totals(double compressedKb, double uncompressedKb, double price);
/* Runs the transfer dialog over the batch; 1 when a transfer finished and the user closed the
 * dialog, else 0. */
WXRELAY_EXPORT int32_t cvn_GetFiles(void);
/* The next delivered file: its remote path and the path it was delivered to, each copied with
 * its terminating zero into a buffer of CVN_PATH_BUFFER bytes; 1, or 0 when no delivered file is
 * left (the buffers are then untouched). A file that was not delivered is never handed out. */
WXRELAY_EXPORT int32_t cvn_DownloadedFiles(char* remotePathOut, char* destinationOut);
/* The "Connection Settings" dialog. */
WXRELAY_EXPORT void cvn_ConnectionSettings(void);
/* The account sign-up, after the registration notice. */
WXRELAY_EXPORT void cvn_Register(void);
/* Opens a help topic "<help file>::<page>" (optionally with a folder before the help file);
 * 1 when a viewer was started. */
WXRELAY_EXPORT int32_t cvn_ZLXHtmlHelp(const char* topic);

#ifdef __cplusplus
}
#endif

#endif /* VELTRANE_WXRELAY_H */
