// Starts the program in the page, and scales its form whole to the screen:
// at 1x on a desktop, filling a phone's width, and never cut off.
'use strict';

var Module = {
  postRun: [function () { fitToScreen(); }],
};

function fitToScreen() {
  var screen = document.getElementById('qw-screen');
  var form = screen.firstElementChild;
  if (!form)
    return;
  // The margin round the form scales with it.
  var margin = 8;
  var fit = Math.min(window.innerWidth / (form.offsetWidth + 2 * margin),
    window.innerHeight / (form.offsetHeight + 2 * margin));
  var phone = window.matchMedia('(pointer: coarse)').matches || window.innerWidth < 480;
  var scale = phone ? fit : Math.min(1, fit);
  scale = Math.max(scale, 0.25);
  screen.style.transform = scale === 1 ? '' : 'scale(' + scale + ')';
  // The page's scroll area follows the scaled form.
  document.body.style.height = Math.ceil((form.offsetHeight + 2 * margin) * scale) + 'px';
  document.body.style.width = Math.ceil((form.offsetWidth + 2 * margin) * scale) + 'px';
}

window.addEventListener('resize', fitToScreen);

// Kept for the next visit, with the network or without.
if ('serviceWorker' in navigator)
  navigator.serviceWorker.register('sw.js');
