#!/usr/bin/python3
"""Compares screen captures with a reference picture. Needs numpy (python3-numpy).

  fidelity.py compare REFERENCE.ppm CAPTURE.ppm
      prints "PSNR SSIM SHARPNESS DR DG DB": PSNR in dB over all three channels; SSIM of the
      luma (Gaussian window, sigma 1.5); sharpness, the mean |Laplacian| of the luma against
      the reference's (1 = as sharp, below = blurred); the mean colour offset per channel in
      levels (capture minus reference).
  fidelity.py zoneplate WIDTH HEIGHT OUT.ppm
      writes a zone plate whose local frequency rises from 0 at the centre to the Nyquist
      frequency at the middle of the long side.
  fidelity.py alias SOURCE_WIDTH SOURCE_HEIGHT CAPTURE.ppm
      prints the RMS deviation from the mean (in levels) where the zone plate, scaled to cover
      the capture, is finer than 1.2 times the capture's Nyquist frequency: the rings there
      cannot be shown, and whatever pattern is left is aliasing (0 = flat grey)."""
import os
import sys

import numpy as np

sys.dont_write_bytecode = True  # the source tree stays as it is
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
from ppm import ppm_header  # noqa: E402


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, width, height, maximum, start = ppm_header(data)
    if magic != b"P6" or maximum not in (b"255", b"65535"):
        sys.exit(f"fidelity: {path} is not an 8- or 16-bit binary PPM")
    if maximum == b"255":
        pixels = np.frombuffer(data, np.uint8, width * height * 3, start)
        return pixels.reshape(height, width, 3).astype(np.float64)
    # 16 bits (the reference): kept exact, on the 0..255 scale.
    pixels = np.frombuffer(data, ">u2", width * height * 3, start)
    return pixels.reshape(height, width, 3).astype(np.float64) / 257


def write_ppm(path, pixels):
    height, width = pixels.shape[:2]
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height))
        f.write(np.clip(np.rint(pixels), 0, 255).astype(np.uint8).tobytes())


def luma(rgb):
    return rgb @ np.array([0.299, 0.587, 0.114])


def blur(image, sigma=1.5):
    radius = int(np.ceil(3.5 * sigma))
    taps = np.exp(-0.5 * (np.arange(-radius, radius + 1) / sigma) ** 2)
    taps /= taps.sum()
    # Separable, each pass a sum of shifted copies: whole-array operations, no loop per row.
    n = len(taps)
    out = sum(t * image[:, k:image.shape[1] - n + 1 + k] for k, t in enumerate(taps))
    return sum(t * out[k:out.shape[0] - n + 1 + k, :] for k, t in enumerate(taps))


def ssim(a, b):
    c1, c2 = (0.01 * 255) ** 2, (0.03 * 255) ** 2
    mu_a, mu_b = blur(a), blur(b)
    var_a = blur(a * a) - mu_a ** 2
    var_b = blur(b * b) - mu_b ** 2
    cov = blur(a * b) - mu_a * mu_b
    return float(np.mean((2 * mu_a * mu_b + c1) * (2 * cov + c2) /
                         ((mu_a ** 2 + mu_b ** 2 + c1) * (var_a + var_b + c2))))


def laplacian_energy(y):
    lap = (4 * y[1:-1, 1:-1] - y[:-2, 1:-1] - y[2:, 1:-1] - y[1:-1, :-2] - y[1:-1, 2:])
    return float(np.mean(np.abs(lap)))


def compare(reference_path, capture_path):
    ref = read_ppm(reference_path)
    cap = read_ppm(capture_path)
    if ref.shape != cap.shape:
        sys.exit(f"fidelity: {capture_path} is {cap.shape}, the reference {ref.shape}")
    mse = float(np.mean((ref - cap) ** 2))
    psnr = 99.0 if mse == 0 else 10 * np.log10(255 ** 2 / mse)
    ref_y, cap_y = luma(ref), luma(cap)
    sharpness = laplacian_energy(cap_y) / max(laplacian_energy(ref_y), 1e-9)
    offset = (cap - ref).reshape(-1, 3).mean(axis=0)
    print("%.2f %.4f %.3f %+.2f %+.2f %+.2f" % (psnr, ssim(ref_y, cap_y), sharpness, *offset))


def zone_plate(width, height, out):
    # Phase pi * r^2 / R has the local frequency r / R cycles per pixel... halved: at r = R the
    # rings are 2 pixels apart, the Nyquist frequency.
    big_r = max(width, height) / 2
    y, x = np.mgrid[0:height, 0:width]
    r2 = (x - width / 2 + 0.5) ** 2 + (y - height / 2 + 0.5) ** 2
    value = 127.5 + 127.5 * np.cos(np.pi * r2 / (2 * big_r))
    write_ppm(out, np.repeat(value[:, :, None], 3, axis=2))


def alias(source_width, source_height, capture_path):
    cap = luma(read_ppm(capture_path))
    height, width = cap.shape
    # The cover scale and the source position of every capture pixel's centre.
    scale = max(width / source_width, height / source_height)
    y, x = np.mgrid[0:height, 0:width]
    sx = (x + 0.5 - width / 2) / scale
    sy = (y + 0.5 - height / 2) / scale
    big_r = max(source_width, source_height) / 2
    # Local frequency in cycles per source pixel is r / (2R); in capture pixels, / scale.
    frequency = np.sqrt(sx ** 2 + sy ** 2) / (2 * big_r) / scale
    too_fine = frequency > 1.2 * 0.5
    # Keep clear of the corners, where the source's own rings pass its Nyquist frequency.
    too_fine &= np.sqrt(sx ** 2 + sy ** 2) < 0.95 * big_r
    if not too_fine.any():
        sys.exit("fidelity: the zone plate has no rings finer than the capture can show")
    region = cap[too_fine]
    print("%.2f" % float(np.sqrt(np.mean((region - region.mean()) ** 2))))


def main():
    command = sys.argv[1]
    if command == "compare":
        compare(sys.argv[2], sys.argv[3])
    elif command == "zoneplate":
        zone_plate(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4])
    elif command == "alias":
        alias(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
