/* Numbers of the program's messages in its string table (Strings.rc). Plain
   defines: the resource compiler reads this file too. */
#pragma once

/* Gives the messages the numbers under which LoadResString finds them, shared by the code and the
   string table. Each number must be unique and fit in 16 bits, the limit for string ids. */
#define SOverwriteConfirm 65232
#define SEnterName 65233
#define SSelectDestFolder 65234
#define SSelectVstFolder 65235
#define SSelectDigiFolder 65236
#define SCancelSetupConfirm 65237
#define SInstallRightsRequired 65238
#define SUninstallConfirm 65239
#define SUninstallComplete 65240
#define SUninstallIncomplete 65241
#define SUninstallRightsRequired 65242
#define SNotEnoughSpace 65253
#define SNoItemSelected 65258
#define SCannotCreateFolder 65261
#define SFolderNotFound 65262
#define SDifferentFolderConfirm 65263
#define SOtherProductConfirm 65264
#define SUsage 65266
#define SNoUninstallerName 65267
#define SInstallInProgress 65268
#define SDowngradeConfirm 65269
#define SInstallRestored 65280
#define SInstallNotRestored 65281
#define SCancelCopyConfirm 65282
/* The numbers step back here, to 65270 up to 65278. Counting on from the last line would soon
   collide, as 65280 to 65282 are taken above. */
#define SFileInUse 65270
#define SFileInUseByAnother 65271
#define SFileNotWritable 65272
#define SFolderNotWritable 65273
#define SInstallBlockedRetry 65274
#define SInstallBlocked 65275
#define SUninstallBlockedRetry 65276
#define SUninstallBlocked 65277
#define SUninstallAtRestart 65278
