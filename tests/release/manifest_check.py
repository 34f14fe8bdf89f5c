#!/usr/bin/env python3
"""flagdemo.exe's application manifest, read from standard input, as
Windows reads it: well-formed XML (Windows refuses to start a program whose
manifest is not, "side-by-side configuration is incorrect"), each setting in
the namespace that gives it its meaning.

    manifest_check.py VERSION ARCHITECTURE < manifest.xml

VERSION is the assembly's four-part version, ARCHITECTURE x86 or amd64.
Wine reads little of this, so it is checked here rather than seen at run
time."""
import sys
import xml.etree.ElementTree as ElementTree

ASM_V1 = "urn:schemas-microsoft-com:asm.v1"
ASM_V3 = "urn:schemas-microsoft-com:asm.v3"
COMPATIBILITY = "urn:schemas-microsoft-com:compatibility.v1"
SETTINGS_2005 = "http://schemas.microsoft.com/SMI/2005/WindowsSettings"
SETTINGS_2016 = "http://schemas.microsoft.com/SMI/2016/WindowsSettings"
SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}


def fail(message):
    print(f"FAIL: the manifest {message}", file=sys.stderr)
    sys.exit(1)


def only(root, path, what):
    found = root.findall(path)
    if len(found) != 1:
        fail(f"has {len(found)} {what}, expected one")
    return found[0]


def main():
    version, architecture = sys.argv[1:3]
    text = sys.stdin.buffer.read()
    try:
        root = ElementTree.fromstring(text)
    except ElementTree.ParseError as error:
        fail(f"is not well-formed XML: {error}")
    if root.tag != f"{{{ASM_V1}}}assembly" or root.get("manifestVersion") != "1.0":
        fail(f"is no assembly manifest version 1.0: <{root.tag}>")

    identity = only(root, f"{{{ASM_V1}}}assemblyIdentity", "identities of its own")
    expected = {"type": "win32", "name": "flagdemo", "version": version, "processorArchitecture": architecture}
    for key, value in expected.items():
        if identity.get(key) != value:
            fail(f"names the program's {key} {identity.get(key)!r}, expected {value!r}")

    level = only(root, f"{{{ASM_V3}}}trustInfo/{{{ASM_V3}}}security/{{{ASM_V3}}}requestedPrivileges/"
                 f"{{{ASM_V3}}}requestedExecutionLevel", "execution levels")
    if level.get("level") != "asInvoker" or level.get("uiAccess", "false") != "false":
        fail(f"asks for level {level.get('level')!r}, uiAccess {level.get('uiAccess')!r}; expected asInvoker, no uiAccess")

    listed = [os.get("Id") for os in root.findall(
        f"{{{COMPATIBILITY}}}compatibility/{{{COMPATIBILITY}}}application/{{{COMPATIBILITY}}}supportedOS")]
    missing = [name for guid, name in SUPPORTED_OS.items() if guid not in listed]
    if missing:
        fail(f"does not declare {', '.join(missing)} as supported: {listed}")

    settings = f"{{{ASM_V3}}}application/{{{ASM_V3}}}windowsSettings"
    awareness = only(root, f"{settings}/{{{SETTINGS_2016}}}dpiAwareness", "dpiAwareness settings (2016 namespace)")
    choices = [c.strip() for c in (awareness.text or "").split(",")]
    if choices[0] != "PerMonitorV2":
        fail(f"sets dpiAwareness {awareness.text!r}; expected PerMonitorV2 first")
    aware = only(root, f"{settings}/{{{SETTINGS_2005}}}dpiAware", "dpiAware settings (2005 namespace)")
    if (aware.text or "").strip().lower() != "true":
        fail(f"sets dpiAware {aware.text!r}; expected true for the systems before dpiAwareness")

    controls = [a for a in root.findall(
        f"{{{ASM_V1}}}dependency/{{{ASM_V1}}}dependentAssembly/{{{ASM_V1}}}assemblyIdentity")
        if a.get("name") == "Microsoft.Windows.Common-Controls"]
    if len(controls) != 1:
        fail("does not depend on the common controls once")
    wanted = {"type": "win32", "version": "6.0.0.0", "publicKeyToken": "6595b64144ccf1df"}
    for key, value in wanted.items():
        if controls[0].get(key) != value:
            fail(f"asks for the common controls' {key} {controls[0].get(key)!r}, expected {value!r}")

    print(f"-- manifest: flagdemo {version} {architecture}, asInvoker, dpiAwareness {awareness.text.strip()} "
          f"(dpiAware true before it), supported {', '.join(SUPPORTED_OS.values())}, Common Controls 6")


if __name__ == "__main__":
    main()
