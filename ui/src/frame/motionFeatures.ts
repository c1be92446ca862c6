// The animation library's features (animations, gestures, drag and layout),
// loaded after the first page draws; its components render unanimated until then.
export { domMax as default } from 'framer-motion';
