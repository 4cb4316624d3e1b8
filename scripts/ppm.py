"""Reads the header of a binary PPM (P6), as ImageMagick and the screen captures write it."""


def ppm_header(data):
    """Returns (magic, width, height, maximum value, offset of the first pixel byte) of the PPM
    in `data` (bytes); header fields are separated by white space and may hold # comments."""
    fields = []
    pos = 0
    while len(fields) < 4:  # magic, width, height, maximum value
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    # One white-space byte ends the header.
    return fields[0], int(fields[1]), int(fields[2]), fields[3], pos + 1
