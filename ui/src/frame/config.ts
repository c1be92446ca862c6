// Settings of the front end's build. Override at build time, e.g.
// VITE_DOWNLOAD_SITE=example.org npm run build.

/** The product's download site, named where the browser demo refuses a desktop-only feature. */
export const downloadSite: string = import.meta.env.VITE_DOWNLOAD_SITE || 'tamber.app';
