#pragma once

/// Asks the event loop to end as soon as it runs (also from OnInit, before the loop exists).
/// The process then exits with code 0.
void RequestQuit();
