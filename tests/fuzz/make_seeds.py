#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz harness into corpus/<harness>/.

The seeds are small, made here by hand; run again after changing them and
commit the result. Fuzzing finds its own way from them.
"""
import base64
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
FLASH_SIZE = 6988
IMAGE_SIZE = 10544


def write(harness, name, data):
    folder = os.path.join(HERE, "corpus", harness)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def qbytes(data):
    """A byte array as a Qt data stream writes it: 32-bit big-endian length, bytes."""
    return struct.pack(">I", len(data)) + data


# Flash of a simulated mouse.
flash = bytearray(FLASH_SIZE)
flash[0x000] = 2                      # report rate
flash[0x004] = 1                      # current DPI stage
flash[0x00A], flash[0x00B] = 1, 0xFE  # lift-off distance and its complement
flash[0xA0:0xA9] = bytes([1, 255, 0, 0, 3, 4, 1, 0, 0])
for key in range(16):                 # macro heads: name length, name, stored count
    head = 0x4A0 + 32 * key
    flash[head] = 2
    flash[head + 1:head + 3] = b"m%d" % (key % 10)
    flash[head + 31] = 3
write("flashcodec", "fields-and-macros", bytes(flash))
damaged = bytearray(flash)
for key in range(16):
    damaged[0x4A0 + 32 * key + 31] = 200   # counts beyond 70 and beyond the pool
write("flashcodec", "counts-too-large", bytes(damaged))
write("flashcodec", "short", b"\x01\x02\x03")

# Roster of the simulated bus.
write("roster", "default", "[Bus]\nDevices = R4, M1\nAutoPairMs = 2000\n[R4]\nKind = receiver\nClass = 4\n"
      "Port = 1\n[M1]\nKind = mouse\nPort = 3\nPairedTo = R4\nBattery = 80\n")
write("roster", "several", "; two receivers\n[Bus]\nVid = 4B56\nCid = 10\nMid = 3\nLatencyMs = 5\n"
      "Devices = R1, R8, M1, M2\n[R1]\nKind = receiver\nClass = 1\n[R8]\nKind = receiver\nClass = 8\nPort = 2\n"
      "[M1]\nKind = mouse\nCable = yes\nCharging = off\nBatteryExact = -3\nProfile = 2\n"
      "[M2]\nKind = mouse\nPairedTo = R8\nFactoryFlash = missing.flash\nMid = 0x10\n")
write("roster", "bad-values", "[Bus]\nDevices = M1, M1, X\nLatencyMs = -1\nUnknown = 1\n[M1]\nKind = cat\nPort = 99\n"
      "[X]\nKind = receiver\nClass = 3\nPairedTo = M1\n")
write("roster", "next-flash", "[Bus]\nDevices = R4, M1, M2\nPersist = 0\n[R4]\nKind = receiver\nClass = 4\nPort = 1\n"
      "NextFlash = never-finish\n[M1]\nKind = mouse\nCable = 1\nNextFlash = fail\n[M2]\nKind = mouse\nNextFlash = later\n")

# Persisted memory: selector byte, state text, zero byte, flash file.
write("devicememory", "mouse", b"\x01[State]\nAddress=A1B2C3\nFirmware=0105\nProfile=1\nMode=normal\n\x00"
      + bytes(flash))
write("devicememory", "receiver", b"\x00[State]\nPairedCid=10\nPairedMid=3\nLedInfo=1\nLongRange=on\n"
      b"LightBar=01020304\nIndicators=\nFirmware=0203\nMode=boot\n")
write("devicememory", "damaged", b"\x01[State]\nAddress=zz\nProfile=9\nMode=sideways\n\x00short flash")

# Language file.
write("languagejson", "sections-and-lists", """{
  "mouse": {
    "home": {"a": "Home A", "key": "Switches to key", "z": "Z"},
    "common": {"ok": "OK", "empty": ""},
    "KeyOptions": [{"value": "1", "label": "Left", "children": [{"value": "2", "label": "Right"}]}],
    "dpiModeOptions": [{"value": 1, "option": "A"}, {"value": 1, "option": "B"}],
    "receiverStatusList": [{"option": "On", "info": "Linked"}, 5, "x"]
  },
  "keyboard": {
    "Settings": {"title": "Keyboard"},
    "keyboardKeyfunctions": [{"type": "0x0A", "value": "k", "label": "K"}, {"type": "0x04", "value": "n"}]
  }
}
""")
write("languagejson", "root-array", '[{"value": 2.5, "option": "x"}, [1, 2, 3]]')
write("languagejson", "broken", '{"mouse": {"home": {"a": "unterminated')
write("languagejson", "nested", '{"mouse":' + '{"home":' * 40 + '"deep"' + '}' * 41)

# Net.xml.
company = ("<English><CompanyName>Name</CompanyName><CompanyNameCn>CnName</CompanyNameCn>"
           "<CompanyWebcn>https://cn.example</CompanyWebcn><CompanyWeben>https://en.example</CompanyWeben></English>")
write("netxml", "profile", '<?xml version="1.0" encoding="UTF-8"?>\n<Profile>\n<Match><label>x</label></Match>\n'
      '<InportFail><label>a</label><label_1>b</label_1></InportFail>\n<ScreenInfo><R>1</R><Other/></ScreenInfo>\n'
      + company + "\n</Profile>\n")
write("netxml", "nested-unknown", "<Profile><Deep>" + "<a>" * 60 + "</a>" * 60 + "</Deep>" + company + "</Profile>")
write("netxml", "other-root", "<Labels>" + company + "</Labels>")
write("netxml", "broken", "<Profile><English><CompanyName>cut</English>")


def b64(text):
    return base64.b64encode(text.encode()).decode()


# Config.ini.
write("configini", "option-and-model", "[Option]\nVer=1.0.2.0\nDeviceTotal=1\nEnglish=1\nColor=10, 20, 30, 40\n"
      "[Drive1]\nSensor=%s\nUSB_PID=%s\nWireless_PID=%s\nDPIMaxGrade=6\nMM=%s\nColor=1,2\n"
      % (b64("3950"), b64("0x1234"), b64("0x5678"), b64("KV390X")))
write("configini", "bad-base64", "[Drive1]\nSensor=@@not base64@@\nUSB_PID=QUJD=x\nDPIMaxGrade=many\n")
write("configini", "base64-text", "TWF5YmUgYmFzZTY0IHRleHQ=")

# The program's own INI text.
write("usersettings", "registry", "[HKEY_CURRENT_USER.Software.KV390X.KV390X.Mouse%20Drive%20Test]\n"
      "UpdateFailInfo=210,4,10,3\nMouseVer103=v1.05\n")
write("usersettings", "typed-and-quoted", "[General]\nloose=1\n[Window]\nPlace=@Rect(1 2 3 4)\nData=@ByteArray(hi)\n"
      "Text=\"  a;b \\\"c\\\" \"\nList=1, @@2, \" 3\"\n[Language]\nLanguage=1\n")
write("usersettings", "cut-off", b"\xef\xbb\xbf[A]\nb=one\\\ntwo\n;note\n[B\nc=\"open")

# Device image cache.
write("imagecache", "whole", struct.pack(">I", IMAGE_SIZE) + bytes(range(256)) * (IMAGE_SIZE // 256)
      + bytes(IMAGE_SIZE % 256))
write("imagecache", "wrong-length", struct.pack(">I", 100) + bytes(IMAGE_SIZE))
write("imagecache", "short", struct.pack(">I", IMAGE_SIZE) + bytes(10))

# Profile export: every file of another size is refused before it is read, and libFuzzer never
# grows an input past its largest seed, so every seed has the profile's exact size.
PROFILE_FIELD = 12
PROFILE_SIZE = 3 * 4 + 2 * PROFILE_FIELD + IMAGE_SIZE


def field(text):
    return qbytes(text.ljust(PROFILE_FIELD, b"\x00"))


def profile(name, data):
    assert len(data) == PROFILE_SIZE, (name, len(data))
    write("profileimport", name, data)


image = bytearray(IMAGE_SIZE)
image[1] = 4                          # DPI stage count
profile("whole", field(b"Tolvu") + field(b"3950") + qbytes(bytes(image)))
profile("other-model", field(b"Tolvu") + field(b"3335") + qbytes(bytes(image)))
no_stages = bytearray(image)
no_stages[1] = 0
profile("no-stages", field(b"Tolvu") + field(b"3950") + qbytes(bytes(no_stages)))
profile("not-a-profile", field(b"Other") + bytes(PROFILE_SIZE - 16))
profile("trailing-data", field(b"Tolvu") + field(b"3950") + qbytes(bytes(image[:-4])) + b"more")
profile("image-cut-short", field(b"Tolvu") + field(b"3950") + struct.pack(">I", IMAGE_SIZE + 4) + bytes(image))

# Firmware image header, laid out like the images of tools/fwgen: version at 16
# (low byte minor), kind at 20, CID at 21, MID at 22, image name at 87.
header = bytearray(728)
header[16:20] = struct.pack("<I", 0x0106)
header[20], header[21], header[22] = 210, 10, 3
header[87:87 + 6] = b"KV390X"
write("firmwareheader", "mouse-image", bytes(header) + bytes(range(64)))
receiver = bytearray(header)
receiver[20] = 211
receiver[87:87 + 64] = b"R" * 64                 # a name without its zero byte
write("firmwareheader", "receiver-image-long-name", bytes(receiver))
write("firmwareheader", "short", bytes(header[:300]))


# Reports: header length, header, payload.
def report(header, payload=b""):
    return bytes([len(header)]) + bytes(header) + bytes(payload)


write("reportdispatch", "battery", report([0, 4], [0, 0, 0, 0, 1, 0xF6]))
write("reportdispatch", "full-image", report([0, 8, 0, 0, 0], bytes(flash)))
write("reportdispatch", "one-field", report([0, 8, 0, 0, 0x0A], [3, 0xFC]))
write("reportdispatch", "light-block", report([0, 8, 0, 0, 0xA0], [1, 2, 3, 4, 5, 6, 1, 0, 0]))
write("reportdispatch", "reconnect", report([0, 9]))
write("reportdispatch", "status", report([0, 10], [0xFF, 0xFF, 0xFF, 0xFF]))
write("reportdispatch", "profile-version-colour", report([0, 14], [2]))
write("reportdispatch", "version", report([0, 18]))
write("reportdispatch", "long-range", report([0, 23], [0]))

# Update listing; its first two lines are also compared as versions.
write("updatelisting", "listing", "1.0.0.9\n1.0.0.10\n<a href=\"KV390X_v1.0.0.9_1.0.0_setup.exe\">old</a>\n"
      "<a href=\"kv390x_V1.0.0.10_2.0.1_SETUP.EXE\">new</a>\nKV390X_v1.0.0.10_9.9.9_setup.exe\n")
write("updatelisting", "versions", "1.2\n1.2.0.1\nKV390X_v1.2_1.0.0_setup.exe\nKV390X_v99999999999.0.0.0_1.0.0_setup.exe\n")
write("updatelisting", "hostile", "../../etc/KV390X_v9.9.9.9_1.0.0_setup.exe/../x\n.\n\n")
