#!/usr/bin/env python3
"""Writes the shipped PDF documents data/TEXT/DynoSupp.pdf and ZLGINSTR.pdf
from the texts below: plain pages of Helvetica text, US Letter. Run it from
the top of the repository after changing a text; commit what it writes."""

import os

LINES_PER_PAGE = 50

DOCUMENTS = {
    "DynoSupp.pdf": ("Zephlog Data Analyzer v3.7 - Dyno Supplement", """\
This supplement describes what is new in version 3.7 of the Zephlog Data
Analyzer, dyno edition.

TEST LIBRARY
- File, Open shows your customer folders and the tests in each, listed by
  name, by name with the engine number, or by engine number. Click Filter to
  list only the tests that fit up to three conditions (specs, comments, name
  or test date), or to print a list of the fitting tests.
- File, Open from History Log lists the tests you opened last. Mark Save on
  the tests you want to keep in the log; pick up to 8 tests to graph or
  report together.
- Open From External Drive and Save To External Drive copy a test (its spec,
  data and lap files) from or to a memory stick, card or USB disk. The drive
  letter is set in the Preferences; DriveMap.txt in the program folder names
  the folder each letter stands for.

DYNO SPECS AND CORRECTION
- The Dyno specs screen holds the inertia, gear ratios, roller and arm data
  of your dyno. Check them before the first test of the day.
- Torque and power are corrected to the standard you choose in the Test
  Conditions screen. The history log keeps each test's own standard, so
  tests corrected to different standards compare correctly.

RESULTS
- The main screen shows the peaks of the current test, the runs found in
  it, the comparison run and the dyno notes. Click a run tab to see that run.
- Edit, Redetermine Beg./End of Runs finds the runs again after you changed
  the run settings.

GETTING HELP
- Press F1 for the help pages of the screen you are in.
- Help, Display Readme.doc File lists the latest changes.
"""),
    "ZLGINSTR.pdf": ("Zephlog Hardware and Sensor Installation Tips", """\
These tips help you install a Zephlog logger box and its sensors so that the
readings can be trusted. Always read the sheet that came with each sensor.

THE LOGGER BOX
- Mount the box away from ignition coils, plug wires and the alternator.
  Use the rubber mounts; vibration shortens the life of the connectors.
- Power it from a switched 12 volt supply with its own fuse. Connect the
  ground wire directly to the battery negative or to the dyno frame ground.
- Connect the box to the PC with the supplied serial or USB cable. Use Help,
  Test Com Ports to check the connection before the first test.

ENGINE RPM
- Use the inductive pickup on a plug wire, or the tach signal of the
  ignition box. Set the number of pulses per revolution in the Logger specs.
- Keep the pickup lead away from the other plug wires.

DYNO AND WHEEL SPEED
- Mount the magnetic pickup 0.5 to 1.5 mm from the trigger wheel or bolt
  heads. Count the triggers per revolution and enter them in the Dyno specs.

TEMPERATURES
- Thermocouples measure exhaust gas and other high temperatures. Use the
  thermocouple extension wire all the way to the box; ordinary copper wire
  gives wrong readings.
- Place exhaust probes 50 to 100 mm from the port, all at the same distance.

PRESSURES AND OTHER ANALOG SENSORS
- Power the sensors from the box's 5 volt reference. Enter each sensor's
  range (for example 0-5 V = 0-100 psi) in the Logger specs.
- Route the wires away from high-current cables and shield long runs.

WEATHER
- Place the weather sensors in the air the engine breathes, out of the sun
  and away from the exhaust. Correction to standard conditions depends on
  the air temperature, pressure and humidity readings.

BEFORE EVERY TEST
- Check every channel in the Current Readings screen with the engine off,
  then at idle. A reading that does not change usually means a loose wire.
"""),
}


def pdf_string(text):
    return "(" + text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)") + ")"


def page_stream(title, lines, first):
    out = ["BT", "/F1 11 Tf", "14 TL", "54 738 Td"]
    if first:
        out += ["/F2 15 Tf", pdf_string(title) + " Tj", "T*", "T*", "/F1 11 Tf"]
    for line in lines:
        out.append(pdf_string(line) + " '")
    out.append("ET")
    return "\n".join(out).encode("latin-1")


def write_pdf(path, title, body):
    lines = body.splitlines()
    pages = [lines[i:i + LINES_PER_PAGE] for i in range(0, len(lines), LINES_PER_PAGE)] or [[]]
    objects = []   # bytes of objects 1..n

    def add(data):
        objects.append(data)
        return len(objects)

    catalog = add(b"")   # filled in below
    pages_id = add(b"")
    font = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    bold = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>")
    kids = []
    for n, page in enumerate(pages):
        stream = page_stream(title, page, n == 0)
        content = add(b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"\nendstream")
        kids.append(add(b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 792] "
                        b"/Resources << /Font << /F1 %d 0 R /F2 %d 0 R >> >> /Contents %d 0 R >>"
                        % (pages_id, font, bold, content)))
    objects[catalog - 1] = b"<< /Type /Catalog /Pages %d 0 R >>" % pages_id
    objects[pages_id - 1] = (b"<< /Type /Pages /Kids [" + b" ".join(b"%d 0 R" % k for k in kids)
                             + b"] /Count %d >>" % len(kids))
    info = add(b"<< /Title " + pdf_string(title).encode("latin-1") + b" /Producer (Zephlog) >>")

    data = bytearray(b"%PDF-1.4\n")
    offsets = []
    for i, obj in enumerate(objects, start=1):
        offsets.append(len(data))
        data += b"%d 0 obj\n" % i + obj + b"\nendobj\n"
    xref = len(data)
    data += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for off in offsets:
        data += b"%010d 00000 n \n" % off
    data += (b"trailer\n<< /Size %d /Root %d 0 R /Info %d 0 R >>\nstartxref\n%d\n%%%%EOF\n"
             % (len(objects) + 1, catalog, info, xref))
    with open(path, "wb") as f:
        f.write(data)


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "TEXT")
    for name, (title, body) in DOCUMENTS.items():
        write_pdf(os.path.join(folder, name), title, body)


if __name__ == "__main__":
    main()
